#pragma once
// One named undo step around several parameter writes, closed on every way out.

#include <ofxsParam.h>

#include <string>

class EditBlock {
public:
    EditBlock(OFX::ParamSet& params, const std::string& name) : params_(params) { params_.beginEditBlock(name); }
    ~EditBlock() {
        // Closing runs while an exception may be passing; a failure to close must not end the host.
        try {
            params_.endEditBlock();
        } catch (...) {
        }
    }
    EditBlock(const EditBlock&) = delete;
    EditBlock& operator=(const EditBlock&) = delete;

private:
    OFX::ParamSet& params_;
};
