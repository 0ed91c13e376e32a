#pragma once
// Gives a flag a value for as long as the scope lives, and its old value
// back however the scope is left.

namespace platform {

class TFlagScope
{
public:
    TFlagScope(bool &flag, bool value)
        : FFlag(flag)
        , FSaved(flag)
    {
        FFlag = value;
    }
    ~TFlagScope() { FFlag = FSaved; }
    TFlagScope(const TFlagScope &) = delete;
    TFlagScope &operator=(const TFlagScope &) = delete;

private:
    bool &FFlag;
    bool FSaved;
};

} // namespace platform
