#include "player/result_string.h"

namespace player {

namespace {

class ResultStringReader {
public:
    explicit ResultStringReader(const SetVariableFn& setVariable) : setVariable_(setVariable) {}

    void Read(char c) {
        const bool escaped = escapePending_;
        if (c == '~' && !escaped) {
            escapePending_ = true;
            return;
        }
        if (c == '"' && !escaped) {
            insideQuotes_ = !insideQuotes_;
            return;
        }
        if (insideQuotes_)
            token_ += c;
        else if (c == ' ') {
            // Spaces before a token are dropped; spaces inside or after it stay.
            if (!token_.empty()) token_ += c;
        } else if (c == ',' || c == '=')
            Separator();
        else
            token_ += c;
        if (escaped) escapePending_ = false;
    }

    void Finish() {
        if (expectingName_) return;  // a trailing name without value is dropped
        value_ = token_;
        SetPair();
    }

private:
    // "," and "=" are the same separator: the first ends a name, the second a value.
    void Separator() {
        if (expectingName_) {
            name_ = token_;
            expectingName_ = false;
        } else {
            value_ = token_;
            SetPair();
            name_.clear();
            value_.clear();
            expectingName_ = true;
        }
        token_.clear();
    }

    void SetPair() {
        if (!name_.empty()) setVariable_(name_, value_);
    }

    const SetVariableFn& setVariable_;
    std::string name_, value_, token_;
    bool expectingName_ = true;
    bool insideQuotes_ = false;
    bool escapePending_ = false;
};

}  // namespace

void ApplyResultString(std::string_view text, const SetVariableFn& setVariable) {
    if (text.empty()) return;
    ResultStringReader reader(setVariable);
    for (char c : text) reader.Read(c);
    reader.Finish();
}

}  // namespace player
