#pragma once
// The place record lives with the other label records.
#include "ot/label_style.hpp"
