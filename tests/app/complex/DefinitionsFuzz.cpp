// libFuzzer target for the readers of the program's own files (built by
// scripts/fuzz-definitions.sh): the definitions file's hexadecimal text, its node stream, and
// the custom functions' parameter files. A reader may refuse its input with its own error;
// anything else (a crash, an overrun, another exception) is a fault. What the node stream reader
// accepts must be written back to the same tree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "DefinitionsFile.h"
#include "ParameterGridFile.h"

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "a reader broke a promise: %s\n", what);
        std::abort();
    }
}

bool sameTree(const quillet::complex::ComplexTypeModel& a,
              const quillet::complex::ComplexTypeModel& b) {
    if (a.Types.size() != b.Types.size())
        return false;
    for (size_t t = 0; t < a.Types.size(); ++t) {
        if (a.Types[t].Text != b.Types[t].Text || a.Types[t].Cells != b.Types[t].Cells ||
            a.Types[t].Members.size() != b.Types[t].Members.size())
            return false;
        for (size_t m = 0; m < a.Types[t].Members.size(); ++m)
            if (a.Types[t].Members[m].Text != b.Types[t].Members[m].Text ||
                a.Types[t].Members[m].Cells != b.Types[t].Members[m].Cells)
                return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        const auto model = quillet::complex::ReadNodeStream(input);
        const auto again =
            quillet::complex::ReadNodeStream(quillet::complex::WriteNodeStream(model));
        check(sameTree(model, again), "a tree read from a stream does not survive a write");
        check(quillet::complex::ReadDefinitionsText(quillet::complex::WriteDefinitionsText(model))
                      .Types.size() == model.Types.size(),
              "the hexadecimal text does not carry the stream");
    } catch (const quillet::complex::EDefinitionsError&) {
    }
    try {
        quillet::complex::ReadDefinitionsText(input);
    } catch (const quillet::complex::EDefinitionsError&) {
    }
    try {
        const auto grid = quillet::wizard::ReadParameterGrid(input, "fuzz");
        check(grid.cells.size() == static_cast<size_t>(grid.rows), "row count and cells differ");
    } catch (const quillet::wizard::EGridFileError&) {
    }
    return 0;
}
