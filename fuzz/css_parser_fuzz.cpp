// Arbitrary bytes as the text of TextField.StyleSheet.parseCSS, as movies of versions 7
// and 8 read it. The reader must neither crash nor hang; every rule it gives has a
// selector and named properties, each selector once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "flash/avm1/css_parser.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int version : {7, 8}) {
        auto rules = flash::avm1::ParseCss(text, version);
        if (!rules) continue;
        std::set<std::string> selectors;
        for (const auto& rule : *rules) {
            Check(!rule.selector.empty());
            Check(selectors.insert(rule.selector).second);
            for (const auto& property : rule.properties) Check(!property.first.empty());
        }
    }
    return 0;
}
