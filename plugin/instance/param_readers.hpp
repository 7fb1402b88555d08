#pragma once
// Timed parameter reads with a fallback. A null handle, a read the host fails and a value that is
// not a finite number all give the fallback; none of them raises. Numbers and whole numbers are
// held to the range their parameter declares.

#include <string>

namespace OFX {
class BooleanParam;
class ChoiceParam;
class DoubleParam;
class IntParam;
class StringParam;
}  // namespace OFX

double pget(OFX::DoubleParam* param, double time, double fallback);
// Like pget, but a progress that is not a number is no progress: 0, whatever the fallback.
double pgetProgress(OFX::DoubleParam* param, double time, double fallback);
bool pget(OFX::BooleanParam* param, double time, bool fallback);
int pchoice(OFX::ChoiceParam* param, double time, int fallback);
int pint(OFX::IntParam* param, double time, int fallback);
// The empty string for a null handle or a failed read.
std::string pstr(OFX::StringParam* param, double time);
