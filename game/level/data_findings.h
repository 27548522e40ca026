#pragma once

// What the load rules find in a data file, one line per finding
// ("<file>: <key>: <what>"), and the reader of description nodes that the
// game's own reads and the load rules share: with no findings to fill it
// reads as the game always has (an optional key gives its default, a
// required one throws the tree library's error); with findings it tells
// what it replaced and what it cannot read instead, so that the rules say
// exactly what the game will do.

#include <boost/optional.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vo {

struct DataFindings {
    // What the game cannot run with: the file is refused at load.
    std::vector<std::string> defects;
    // What the game handles itself but is likely a typo.
    std::vector<std::string> warnings;

    void append(DataFindings const& more);
};

// A value as the findings show it.
template <class T>
std::string ShownValue(T const& value) {
    std::ostringstream text;
    text << value;
    return text.str();
}
inline std::string ShownValue(bool value) { return value ? "true" : "false"; }

// What a text is not, for a value of type T.
template <class T>
std::string NotA(std::string const& text) {
    if (std::is_same<T, bool>::value) return "'" + text + "' is not true or false";
    return "'" + text + (std::is_integral<T>::value ? "' is not a whole number" : "' is not a number");
}

// A top-level child by its exact name (names in the data are not paths), or
// null.
boost::property_tree::ptree const* ChildNamed(boost::property_tree::ptree const& tree, std::string const& name);

// The findings of one file.
class Findings {
public:
    explicit Findings(std::string file) : file_(std::move(file)) {}

    void refuse(std::string const& key, std::string const& what) { found_.defects.push_back(line(key, what)); }
    // A warning saying what the game does.
    void note(std::string const& key, std::string const& what) { found_.warnings.push_back(line(key, what)); }
    // A warning for a value the game replaces: "<what>, <used> used".
    void warn(std::string const& key, std::string const& what, std::string const& used) {
        note(key, what + ", " + used + " used");
    }

    std::string const& file() const { return file_; }
    DataFindings take() { return std::move(found_); }

private:
    std::string line(std::string const& key, std::string const& what) const { return file_ + ": " + key + ": " + what; }

    std::string file_;
    DataFindings found_;
};

// Reads the children of one description node under a key prefix ("grenade.",
// "explosionTypes.normal.") for the game or, given findings, for the load
// rules.
class DescReader {
public:
    using ptree = boost::property_tree::ptree;

    DescReader(ptree const& node, std::string prefix, Findings* findings)
        : node_(node), prefix_(std::move(prefix)), findings_(findings) {}

    ptree const& node() const { return node_; }
    Findings* findings() const { return findings_; }
    std::string key(std::string const& name) const { return prefix_ + name; }

    // An optional key: its value, or fallback when it is missing or does not
    // read (a warning then).
    template <class T>
    T value(std::string const& name, T fallback) const {
        if (!findings_) return node_.get<T>(name, fallback);
        ptree const* child = ChildNamed(node_, name);
        if (!child) return fallback;
        if (boost::optional<T> const v = child->get_value_optional<T>()) return *v;
        findings_->warn(key(name), NotA<T>(child->data()), ShownValue(fallback));
        return fallback;
    }

    // A key the game reads without a default: its value; for the game a
    // missing or unreadable one throws the tree library's error, for the
    // rules it is a defect ("missing" says why it is needed) and fallback is
    // given.
    template <class T>
    T required(std::string const& name, T fallback, std::string const& missing = "missing") const {
        if (!findings_) return node_.get<T>(name);
        ptree const* child = ChildNamed(node_, name);
        if (!child) {
            findings_->refuse(key(name), missing);
            return fallback;
        }
        if (boost::optional<T> const v = child->get_value_optional<T>()) return *v;
        findings_->refuse(key(name), NotA<T>(child->data()));
        return fallback;
    }

    // value kept within low .. high, as the game uses it: a value outside is
    // replaced by the nearer bound (a warning then).
    template <class T>
    T within(std::string const& name, T value, T low, T high) const {
        T const used = value > high ? high : (value < low ? low : value);
        if (findings_ && !(used == value))
            findings_->warn(key(name), ShownValue(value) + " is out of range", ShownValue(used));
        return used;
    }

    // value, as the game uses it: one above high is replaced by high (a
    // warning then).
    template <class T>
    T at_most(std::string const& name, T value, T high) const {
        if (!(value > high)) return value;
        if (findings_) findings_->warn(key(name), ShownValue(value) + " is out of range", ShownValue(high));
        return high;
    }

    // A warning saying what the game does with the key's value, for the rules.
    void note(std::string const& name, std::string const& what) const {
        if (findings_) findings_->note(key(name), what);
    }

private:
    ptree const& node_;
    std::string prefix_;
    Findings* findings_;
};

}  // namespace vo
