#pragma once
// Which inspector controls are shown: a pure function of a parameter's identifier, its group and
// the values of the controlling parameters. The instance's visibility pass feeds it.

#include <array>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>

namespace ot::inspector {

// The input of the rules, built afresh by every pass.
struct State {
    int workspace = 8;  // inspectorWorkspace; 8 shows every workspace
    int detail = 1;     // inspectorDetail; 1 is full detail
    std::map<std::string, double, std::less<>> values;
    std::set<std::string, std::less<>> animating;  // animated parameters and unreadable controllers

    bool animates(std::string_view name) const;
    double value(std::string_view name, double fallback) const;
    // An animated controller counts as switched on and as having every option.
    bool on(std::string_view name, bool fallback) const;
    bool choice(std::string_view name, int option, int fallback) const;
};

// The parameters whose values the rules read, in the order a pass reads them.
extern const std::array<std::string_view, 49> kControllers;

bool visible(std::string_view name, std::string_view parentGroup, const State& state);
bool refreshes(std::string_view name);
bool oneOf(std::string_view name, std::span<const std::string_view> names);
bool dataControl(std::string_view name);

}  // namespace ot::inspector
