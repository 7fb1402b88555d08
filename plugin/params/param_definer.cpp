/*
 * Turns the params tables into OFX parameter descriptors. definePage creates one page, then
 * defines each group from pageGroups and passes each of its rows to defineControl, which
 * dispatches on the row's kind. Value kinds go through defineValue in a fixed order of steps. Push
 * buttons get only labels, hint and placement, and the three builder kinds hand the row's fields
 * to their own functions. Labels, hints and option texts pass through uiText.
 */
#include "params/param_definer.hpp"

#include "param_ids.hpp"
#include "params/builders.hpp"
#include "resources/ui_text.hpp"
#include "otui/language_control.hpp"

#include <ofxsImageEffect.h>


namespace params {
namespace {

// Every text reaches the host translated; the three label sizes get one text.
void setLabels(OFX::ParamDescriptor& param, const char* label) {
    // With a null label setLabels is never called, so the descriptor's labels stay as the host
    // created them.
    if (label != nullptr) {
        const std::string text = uiText(label);
        param.setLabels(text, text, text);
    }
}

// Only rows with a hint set one, and the hint is translated like the labels.
void setHint(OFX::ParamDescriptor& param, const Row& row) {
    if (row.hint != nullptr) {
        param.setHint(uiText(row.hint));
    }
}

// Animation by kind: doubles and colours animate, the other kinds do not.
void setAnimation(OFX::ValueParamDescriptor& param, const Row& row, bool animatesByKind) {
    switch (row.animation) {
    case Animation::ByKind:
        param.setAnimates(animatesByKind);
        break;
    case Animation::On:
        param.setAnimates(true);
        break;
    case Animation::Off:
        param.setAnimates(false);
        break;
    case Animation::LeftToHost:
        break;
    }
}

// Persistence, undo and evaluation stay the host's unless the row says otherwise.
void setFlags(OFX::ValueParamDescriptor& param, const Row& row) {
    if (row.persistent != Flag::Unset) {
        param.setIsPersistant(row.persistent == Flag::On);
    }
    if (row.canUndo != Flag::Unset) {
        param.setCanUndo(row.canUndo == Flag::On);
    }
    if (row.evaluateOnChange != Flag::Unset) {
        param.setEvaluateOnChange(row.evaluateOnChange == Flag::On);
    }
    if (row.secret) {
        param.setIsSecret(true);
    }
}

void finish(OFX::ParamDescriptor& param, OFX::PageParamDescriptor& page, OFX::GroupParamDescriptor& group) {
    // The parent is set first, then the parameter is appended to the page after everything defined
    // before it, so table order becomes page order.
    param.setParent(group);
    page.addChild(param);
}

void appendOptions(OFX::ChoiceParamDescriptor& choice, const Row& row) {
    // When easingOptions is set, row.options is ignored completely and appendEasings supplies the
    // list.
    if (row.easingOptions) {
        appendEasings(&choice);
        return;
    }
    for (const Option& option : row.options) {
        // An option hint extends the parameter's hint, so the hint must be set first.
        choice.appendOption(uiText(option.text), uiText(option.hint), OFX::kNoOptionOrder);
    }
}

OFX::StringTypeEnum stringTypeOf(StringType type) {
    switch (type) {
    case StringType::MultiLine:
        return OFX::eStringTypeMultiLine;
    case StringType::FilePath:
        return OFX::eStringTypeFilePath;
    // None and SingleLine both fall through to single line, so a text row made without a type
    // still gets one line.
    case StringType::SingleLine:
    case StringType::None:
        break;
    }
    return OFX::eStringTypeSingleLine;
}

// Labels and hint, then what `setValue` gives the kind (default, range, options),
// then animation and flags; last the parent and the place on the page.
template <class Descriptor, class SetValue>
void defineValue(Descriptor* param, OFX::PageParamDescriptor& page, OFX::GroupParamDescriptor& group, const Row& row,
                 bool animatesByKind, SetValue setValue) {
    setLabels(*param, row.label);
    setHint(*param, row);
    // The kind's lambda runs after setHint, which keeps the order appendOptions relies on; moving
    // it above setHint would let option hints extend an empty hint.
    setValue(*param);
    setAnimation(*param, row, animatesByKind);
    setFlags(*param, row);
    finish(*param, page, group);
}

} // namespace

void defineControl(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page,
                   OFX::GroupParamDescriptor& group, const Row& row) {
    switch (row.kind) {
    case Kind::Double:
        // Doubles pass true, so a ByKind row animates. The lambda captures row by reference, which
        // works because defineValue calls it before returning.
        defineValue(desc.defineDoubleParam(row.id), page, group, row, true, [&](OFX::DoubleParamDescriptor& p) {
            p.setDefault(row.value[0]);
            p.setRange(row.range.min, row.range.max);
            p.setDisplayRange(row.display.min, row.display.max);
            // Zero means no step was given. For example, fitZoom passes 0.01 and gets that
            // increment, while a number() without the argument leaves the step unset.
            if (row.increment != 0) {
                p.setIncrement(row.increment);
            }
        });
        break;
    case Kind::Integer:
        defineValue(desc.defineIntParam(row.id), page, group, row, false, [&](OFX::IntParamDescriptor& p) {
            // Integer rows hold their values as doubles, and static_cast truncates toward zero.
            // For example, pointerRings' default 3.0 becomes 3 and its range {1, 8} becomes 1 to
            // 8.
            p.setDefault(static_cast<int>(row.value[0]));
            p.setRange(static_cast<int>(row.range.min), static_cast<int>(row.range.max));
            p.setDisplayRange(static_cast<int>(row.display.min), static_cast<int>(row.display.max));
        });
        break;
    case Kind::Boolean:
        defineValue(desc.defineBooleanParam(row.id), page, group, row, false,
                    [&](OFX::BooleanParamDescriptor& p) { p.setDefault(row.value[0] != 0); });
        break;
    case Kind::Rgba:
        defineValue(desc.defineRGBAParam(row.id), page, group, row, true, [&](OFX::RGBAParamDescriptor& p) {
            p.setDefault(row.value[0], row.value[1], row.value[2], row.value[3]);
        });
        break;
    case Kind::String:
        defineValue(desc.defineStringParam(row.id), page, group, row, false, [&](OFX::StringParamDescriptor& p) {
            p.setStringType(stringTypeOf(row.stringType));
            if (row.filePathExists) {
                p.setFilePathExists(true);
            }
            // Defaults stay literal unless the row used translatedText. For example, routeInfo's
            // status text is translated, while regionInfo's is not.
            p.setDefault(row.translatedDefault ? uiText(row.text) : std::string(row.text));
        });
        break;
    case Kind::Choice:
        defineValue(desc.defineChoiceParam(row.id), page, group, row, false, [&](OFX::ChoiceParamDescriptor& p) {
            // Options are appended before the default is set, so the default index refers to the
            // list just built.
            appendOptions(p, row);
            p.setDefault(static_cast<int>(row.value[0]));
        });
        break;
    case Kind::PushButton: {
        // Buttons bypass defineValue, so any animation or flag settings on their row are not
        // applied.
        auto* param = desc.definePushButtonParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::LanguageControl:
        // The row's id and label are not passed on; the builder defines its own control for the 2D
        // edition.
        otui::defineLanguageControl(desc, &page, &group, otui::Product::Edition2D);
        break;
    case Kind::CurveControls:
        // id and label become prefixes for the builder's controls; for example,
        // curveControls("route", "Route") passes "route" and "Route".
        customCurveControls(desc, &page, &group, row.id, row.label);
        break;
    case Kind::HelpLine:
        helpLine(desc, &page, &group, row.id, row.label, row.text);
        break;
    }
}

void definePage(OFX::ImageEffectDescriptor& desc) {
    auto* page = desc.definePageParam(pid::Orbiterra);
    for (const Group* group : pageGroups()) {
        auto* param = desc.defineGroupParam(group->id);
        setLabels(*param, group->label);
        // Unset leaves the open state to the host; regionGroup and presetGroup use On.
        if (group->open != Flag::Unset) {
            param->setOpen(group->open == Flag::On);
        }
        // The group is added to the page before its rows, so each group comes before its own
        // controls.
        page->addChild(*param);
        for (const Row& row : group->rows) {
            defineControl(desc, *page, *param, row);
        }
    }
}

} // namespace params
