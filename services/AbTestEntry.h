// One A/B test: its slot in the save record's group list (counted from 0), its name
// (prefixed to the drawn value) and the values drawn with equal probability. Known as
// SystemService::AbTestEntry.
#pragma once

#include <string>
#include <vector>

namespace Vortil::HyperCasual {

class AbTestEntry {
public:
    AbTestEntry(int index, std::string prefix, std::vector<std::string> values);
    // A test with the values "on" and "off", in that order.
    static AbTestEntry CreateBool(int index, std::string prefix);

    int index;
    std::string prefix;
    std::vector<std::string> values;
};

}  // namespace Vortil::HyperCasual
