/*
 * Merges findings and looks up a top-level child by its exact key.
 */
#include "game/level/data_findings.h"

namespace vo {

void DataFindings::append(DataFindings const& more) {
    defects.insert(defects.end(), more.defects.begin(), more.defects.end());
    warnings.insert(warnings.end(), more.warnings.begin(), more.warnings.end());
}

boost::property_tree::ptree const* ChildNamed(boost::property_tree::ptree const& tree, std::string const& name) {
    // find takes the name whole, where get would split it at each '.'.
    auto const it = tree.find(name);
    return it == tree.not_found() ? nullptr : &it->second;
}

}  // namespace vo
