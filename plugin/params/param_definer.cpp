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
    if (label != nullptr) {
        const std::string text = uiText(label);
        param.setLabels(text, text, text);
    }
}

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
    param.setParent(group);
    page.addChild(param);
}

void appendOptions(OFX::ChoiceParamDescriptor& choice, const Row& row) {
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
    case StringType::SingleLine:
    case StringType::None:
        break;
    }
    return OFX::eStringTypeSingleLine;
}

} // namespace

void defineControl(OFX::ImageEffectDescriptor& desc, OFX::PageParamDescriptor& page,
                   OFX::GroupParamDescriptor& group, const Row& row) {
    switch (row.kind) {
    case Kind::Double: {
        auto* param = desc.defineDoubleParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        param->setDefault(row.value[0]);
        param->setRange(row.range.min, row.range.max);
        param->setDisplayRange(row.display.min, row.display.max);
        if (row.increment != 0) {
            param->setIncrement(row.increment);
        }
        setAnimation(*param, row, true);
        setFlags(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::Integer: {
        auto* param = desc.defineIntParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        param->setDefault(static_cast<int>(row.value[0]));
        param->setRange(static_cast<int>(row.range.min), static_cast<int>(row.range.max));
        param->setDisplayRange(static_cast<int>(row.display.min), static_cast<int>(row.display.max));
        setAnimation(*param, row, false);
        setFlags(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::Boolean: {
        auto* param = desc.defineBooleanParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        param->setDefault(row.value[0] != 0);
        setAnimation(*param, row, false);
        setFlags(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::Rgba: {
        auto* param = desc.defineRGBAParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        param->setDefault(row.value[0], row.value[1], row.value[2], row.value[3]);
        setAnimation(*param, row, true);
        setFlags(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::String: {
        auto* param = desc.defineStringParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        param->setStringType(stringTypeOf(row.stringType));
        if (row.filePathExists) {
            param->setFilePathExists(true);
        }
        param->setDefault(row.translatedDefault ? uiText(row.text) : std::string(row.text));
        setAnimation(*param, row, false);
        setFlags(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::Choice: {
        auto* param = desc.defineChoiceParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        appendOptions(*param, row);
        param->setDefault(static_cast<int>(row.value[0]));
        setAnimation(*param, row, false);
        setFlags(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::PushButton: {
        auto* param = desc.definePushButtonParam(row.id);
        setLabels(*param, row.label);
        setHint(*param, row);
        finish(*param, page, group);
        break;
    }
    case Kind::LanguageControl:
        otui::defineLanguageControl(desc, &page, &group, otui::Product::Edition2D);
        break;
    case Kind::CurveControls:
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
        if (group->open != Flag::Unset) {
            param->setOpen(group->open == Flag::On);
        }
        page->addChild(*param);
        for (const Row& row : group->rows) {
            defineControl(desc, *page, *param, row);
        }
    }
}

} // namespace params
