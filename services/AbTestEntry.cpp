/*
 * Hands the strings and the value list through by move, so a caller that passes temporaries pays
 * for no copy.
 */
#include "services/AbTestEntry.h"

#include <utility>

namespace Vortil::HyperCasual {

AbTestEntry::AbTestEntry(int index, std::string prefix, std::vector<std::string> values)
    : index(index), prefix(std::move(prefix)), values(std::move(values)) {}

AbTestEntry AbTestEntry::CreateBool(int index, std::string prefix) {
    return AbTestEntry(index, std::move(prefix), {"on", "off"});
}

}  // namespace Vortil::HyperCasual
