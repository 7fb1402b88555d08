#pragma once
// The controllers of the inspector rules; a change of one refreshes the inspector.
#include "instance/visibility_rules.hpp"
