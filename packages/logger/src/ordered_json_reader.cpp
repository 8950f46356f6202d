/*
 * Builds an ordered_json document from nlohmann's SAX events so that reading stays linear, and
 * readOrderedJson drives that parse and turns a parse error into LogError. The builder keeps a
 * stack of pointers to the containers still open. Each scalar or new container is placed into the
 * innermost one; opening a container pushes the address where it landed, and closing pops it. Keys
 * already seen at the top level are kept in a set, so only a repeated one falls back to the
 * library's own lookup.
 */
#include "ordered_json_reader.h"

#include "log_error.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace ovra::logger {

namespace {

using Json = nlohmann::ordered_json;

class OrderedBuilder : public nlohmann::json_sax<Json> {
public:
    Json root;
    std::string error;

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override
    {
        m_key = std::move(name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& exception) override
    {
        // Keeps the library's message for readOrderedJson; returning false stops the parse at
        // once.
        error = exception.what();
        return false;
    }

private:
    // Every open container is the last member of the one below it, which does not grow while it
    // is open: the pointers stay valid.
    Json* place(Json value)
    {
        if (m_open.empty()) {
            // With no container open, the value is the whole document and replaces root.
            root = std::move(value);
            return &root;
        }
        Json& parent = *m_open.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        auto& members = parent.get_ref<Json::object_t&>();
        // Only members of the top-level object go through the set. At depth one a key not seen
        // before is appended directly; a repeat, or any member of a nested object, takes the
        // lookup below.
        if (m_open.size() == 1 && m_topKeys.insert(m_key).second) {
            members.emplace_back(std::move(m_key), std::move(value));
            return &members.back().second;
        }
        // Nested objects are small; a repeated top-level member is rare.
        Json& member = parent[m_key];
        member = std::move(value);
        return &member;
    }
    bool add(Json value)
    {
        place(std::move(value));
        return true;
    }
    bool open(Json container)
    {
        // The pushed pointer is where place() put the empty container, so its members are added
        // there in place.
        m_open.push_back(place(std::move(container)));
        return true;
    }
    bool close()
    {
        m_open.pop_back();
        return true;
    }

    std::vector<Json*> m_open;
    std::string m_key;
    std::unordered_set<std::string> m_topKeys;
};

} // namespace

nlohmann::ordered_json readOrderedJson(const QByteArray& text, const char* what)
{
    OrderedBuilder builder;
    // sax_parse returns false only after parse_error ran, so builder.error then holds the reason;
    // every other callback returns true.
    if (!Json::sax_parse(text.begin(), text.end(), &builder))
        throw LogError(std::string(what) + " is not valid JSON: " + builder.error);
    return std::move(builder.root);
}

} // namespace ovra::logger
