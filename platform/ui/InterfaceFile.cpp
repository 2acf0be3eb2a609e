// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/InterfaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace mixlo {

namespace {

using Json = nlohmann::ordered_json;

struct InstalledHooks {
    InterfaceFile::AttributeHandler attributeHandler;
    InterfaceFile::ImageResolver imageResolver;
};

InterfaceFile::AttributeHandler& attributeHandler() { return SharedInstance<InstalledHooks>::get().attributeHandler; }

InterfaceFile::ImageResolver& imageResolver() { return SharedInstance<InstalledHooks>::get().imageResolver; }

// A structural fault in an otherwise well-formed file.
struct Invalid {
    std::string message;
};

struct Node {
    const Json* json;
    Ref<View> view;
    std::vector<std::size_t> children;  // indexes into the node list
};

class Builder {
public:
    Builder(std::string file) : file_(std::move(file)) {}

    std::size_t make(const Json& j, int depth) {
        if (depth > InterfaceFile::kMaxDepth)
            throw Invalid{"views nest deeper than " + std::to_string(InterfaceFile::kMaxDepth)};
        if (!j.is_object()) throw Invalid{"a view is not an object"};
        std::string className = j.value("class", std::string("View"));
        std::string fallback = j.contains("base") && j["base"].is_string() ? j["base"].get<std::string>() : "View";
        const ClassInfo* info = ClassRegistry::shared().classNamed(className);
        if (!isView(info)) {
            log("Warning: interface file %@: unknown class %@, using %@", file_, className, fallback);
            info = ClassRegistry::shared().classNamed(fallback);
            if (!isView(info)) info = &View::staticClassInfo();
        }
        Ref<Object> made = info->create();
        Ref<View> view(static_cast<View*>(made.get()));
        if (!view) throw Invalid{"class " + info->name() + " cannot be made"};
        std::size_t index = nodes_.size();
        nodes_.push_back({&j, view, {}});
        if (j.contains("id")) {
            if (!j["id"].is_string()) throw Invalid{"an id is not a string"};
            std::string id = j["id"].get<std::string>();
            if (!ids_.emplace(id, view).second) throw Invalid{"the id \"" + id + "\" is used twice"};
        }
        if (j.contains("frame")) view->setFrame(rect(j["frame"], "frame"));
        if (j.contains("tag")) {
            if (!j["tag"].is_number_integer()) throw Invalid{"a tag is not an integer"};
            view->setTag(j["tag"].get<std::int64_t>());
        }
        if (j.contains("autoresizing")) view->setAutoresizingMask(autoresizing(j["autoresizing"]));
        if (j.contains("subviews")) {
            if (!j["subviews"].is_array()) throw Invalid{"subviews are not a list"};
            for (const auto& sub : j["subviews"]) {
                std::size_t child = make(sub, depth + 1);
                nodes_[index].children.push_back(child);
                view->addSubview(nodes_[child].view);
            }
        }
        return index;
    }

    // Properties and per-state values, once every object exists (refs may point forward).
    void setProperties() {
        for (auto& node : nodes_) {
            const Json& j = *node.json;
            if (j.contains("properties")) {
                if (!j["properties"].is_object()) throw Invalid{"properties are not an object"};
                for (const auto& [key, value] : j["properties"].items()) {
                    node.view->setValueForKeyPath(literal(value, 0), key);
                }
            }
            if (j.contains("states")) {
                if (!j["states"].is_object()) throw Invalid{"states are not an object"};
                for (const auto& [state, values] : j["states"].items()) {
                    if (state != "0" && state != "1" && state != "2" && state != "4" && state != "5") {
                        throw Invalid{"unknown control state \"" + state + "\""};
                    }
                    Value dict = literal(values, 0);
                    node.view->setValuesForState(static_cast<unsigned>(std::stoi(state)), dict.dictionaryValue());
                }
            }
        }
    }

    void checkConnections(const Json& root) {
        if (root.contains("outlets")) {
            if (!root["outlets"].is_object()) throw Invalid{"outlets are not an object"};
            for (const auto& [name, id] : root["outlets"].items()) (void)object(id, "outlet " + name);
        }
        if (root.contains("actions")) {
            if (!root["actions"].is_array()) throw Invalid{"actions are not a list"};
            for (const auto& a : root["actions"]) {
                if (!a.is_object() || !a.contains("sender") || !a.contains("action") || !a["action"].is_string() ||
                    !a.contains("events") || !a["events"].is_array()) {
                    throw Invalid{"an action needs a sender, events and an action name"};
                }
                (void)object(a["sender"], "action sender");
                if (a.contains("target") && a["target"] != "firstResponder")
                    throw Invalid{"an action's target can only be \"firstResponder\""};
                for (const auto& e : a["events"]) {
                    if (!e.is_string() || controlEventNamed(e.get<std::string>()) == 0) {
                        throw Invalid{"unknown control event " + e.dump()};
                    }
                }
            }
        }
        for (auto& node : nodes_) {
            const Json& j = *node.json;
            if (j.contains("attributes") && !j["attributes"].is_object()) throw Invalid{"attributes are not an object"};
        }
    }

    // Side effects on the owner only after everything was checked.
    void connect(const Json& root, Object* owner) {
        if (owner && root.contains("outlets")) {
            for (const auto& [name, id] : root["outlets"].items()) owner->setValueForKey(Value(object(id, name)), name);
        }
        if (root.contains("actions")) {
            auto* answering = dynamic_cast<InterfaceOwner*>(owner);
            for (const auto& a : root["actions"]) {
                std::string name = a["action"].get<std::string>();
                auto* control = dynamic_cast<Control*>(object(a["sender"], "sender").get());
                unsigned events = 0;
                for (const auto& e : a["events"]) events |= controlEventNamed(e.get<std::string>());
                if (control && a.contains("target")) {
                    // Whoever answers along the chain when the event comes.
                    control->addTarget(
                        nullptr, [name](Control& sender) { Application::shared().sendAction(name, sender); }, events);
                    continue;
                }
                Control::Action action = answering ? answering->actionNamed(name) : Control::Action{};
                if (!action || !control) {
                    log("Warning: interface file %@: no action %@ for %@, skipped", file_, name, a["sender"].dump());
                    continue;
                }
                control->addTarget(owner, std::move(action), events);
            }
        }
        for (auto& node : nodes_) {
            const Json& j = *node.json;
            if (!j.contains("attributes")) continue;
            for (const auto& [key, value] : j["attributes"].items()) {
                Value v = literal(value, 0);
                if (key.rfind("bindings.", 0) == 0) {
                    if (attributeHandler()) attributeHandler()(*node.view, key, v);
                } else {
                    node.view->setValueForKeyPath(v, key);
                }
            }
        }
        awake(0);
    }

    LoadedInterface result() {
        LoadedInterface out;
        out.root = nodes_.front().view;
        out.objects = std::move(ids_);
        return out;
    }

private:
    static bool isView(const ClassInfo* info) {
        return info && info->canCreate() && info->isSubclassOf(View::staticClassInfo());
    }

    void awake(std::size_t index) {
        for (std::size_t child : nodes_[index].children) awake(child);
        nodes_[index].view->awakeFromNib();
    }

    Ref<View> object(const Json& id, const std::string& what) {
        if (!id.is_string()) throw Invalid{what + " does not name an id"};
        auto it = ids_.find(id.get<std::string>());
        if (it == ids_.end()) throw Invalid{what + " names the unknown id \"" + id.get<std::string>() + "\""};
        return it->second;
    }

    static Rect rect(const Json& j, const char* what) {
        if (!j.is_array() || j.size() != 4) throw Invalid{std::string(what) + " is not four numbers"};
        for (const auto& n : j) {
            if (!n.is_number()) throw Invalid{std::string(what) + " is not four numbers"};
        }
        return {j[0].get<double>(), j[1].get<double>(), j[2].get<double>(), j[3].get<double>()};
    }

    static unsigned autoresizing(const Json& j) {
        if (!j.is_array()) throw Invalid{"autoresizing is not a list"};
        unsigned mask = 0;
        for (const auto& n : j) {
            std::string name = n.is_string() ? n.get<std::string>() : "";
            if (name == "left")
                mask |= AutoresizingFlexibleLeftMargin;
            else if (name == "width")
                mask |= AutoresizingFlexibleWidth;
            else if (name == "right")
                mask |= AutoresizingFlexibleRightMargin;
            else if (name == "top")
                mask |= AutoresizingFlexibleTopMargin;
            else if (name == "height")
                mask |= AutoresizingFlexibleHeight;
            else if (name == "bottom")
                mask |= AutoresizingFlexibleBottomMargin;
            else
                throw Invalid{"unknown autoresizing " + n.dump()};
        }
        return mask;
    }

    static std::optional<Ref<Color>> hexColor(const std::string& s) {
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
        double c[4] = {0, 0, 0, 1};
        for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            int v = 0;
            for (std::size_t d = i; d < i + 2; ++d) {
                char ch = s[d];
                int h = ch >= '0' && ch <= '9'   ? ch - '0'
                        : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                        : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                                 : -1;
                if (h < 0) return std::nullopt;
                v = v * 16 + h;
            }
            c[k] = v / 255.0;
        }
        return Color::rgba(c[0], c[1], c[2], c[3]);
    }

    Value literal(const Json& j, int depth) {
        if (depth > InterfaceFile::kMaxDepth) throw Invalid{"a value nests too deep"};
        switch (j.type()) {
        case Json::value_t::null:
            return Value::null();
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            auto v = j.get<std::int64_t>();
            if (v >= INT32_MIN && v <= INT32_MAX) return Value(static_cast<std::int32_t>(v));
            return Value(v);
        }
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string: {
            const auto& s = j.get_ref<const std::string&>();
            if (auto color = hexColor(s)) return Value(*color);
            return Value(s);
        }
        case Json::value_t::array: {
            Array out;
            for (const auto& e : j) out.push_back(literal(e, depth + 1));
            return Value(std::move(out));
        }
        case Json::value_t::object: {
            // The literal forms are objects of exactly their keys; any other object is a dictionary.
            auto only = [&](std::initializer_list<const char*> keys, std::initializer_list<const char*> optional = {}) {
                std::size_t found = 0;
                for (const char* k : keys) {
                    if (!j.contains(k)) return false;
                    ++found;
                }
                for (const char* k : optional) found += j.contains(k) ? 1 : 0;
                return found == j.size();
            };
            if (only({"font", "size"})) {
                if (!j["font"].is_string() || !j["size"].is_number()) throw Invalid{"a font needs a name and a size"};
                return Value(Font::named(j["font"].get<std::string>(), j["size"].get<double>()));
            }
            if (only({"hsba"})) {
                const auto& h = j["hsba"];
                if (!h.is_array() || h.size() != 4) throw Invalid{"hsba is not four numbers"};
                for (const auto& n : h) {
                    if (!n.is_number()) throw Invalid{"hsba is not four numbers"};
                }
                return Value(
                    Color::hsb(h[0].get<double>(), h[1].get<double>(), h[2].get<double>(), h[3].get<double>()));
            }
            if (only({"image"}, {"prefix"})) {
                if (!j["image"].is_string()) throw Invalid{"an image name is not a string"};
                std::string name = j["image"].get<std::string>();
                std::string prefix = j.contains("prefix") && j["prefix"].is_string() ? j["prefix"].get<std::string>()
                                                                                     : "";
                Ref<Image> image = imageResolver() ? imageResolver()(name, prefix) : Image::named(prefix + name);
                return image ? Value(image) : Value();
            }
            if (only({"ref"})) return Value(object(j["ref"], "ref"));
            Dictionary out;
            for (const auto& [key, value] : j.items()) out.set(key, literal(value, depth + 1));
            return Value(std::move(out));
        }
        default:
            return Value();
        }
    }

    std::string file_;
    std::vector<Node> nodes_;
    std::map<std::string, Ref<View>, std::less<>> ids_;
};

Ref<Error> interfaceError(std::int64_t code, const std::string& message) {
    return Error::make(kInterfaceErrorDomain, code, message);
}

}  // namespace

void InterfaceFile::setBindingAttributeHandler(AttributeHandler handler) { attributeHandler() = std::move(handler); }

void InterfaceFile::setImageResolver(ImageResolver resolver) { imageResolver() = std::move(resolver); }

std::string InterfaceFile::pathForName(std::string_view name) {
    return resourcesFolder() + "/Interface/" + std::string(name) + ".json";
}

bool InterfaceFile::exists(std::string_view name) {
    struct stat st {};
    return ::stat(pathForName(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<LoadedInterface> InterfaceFile::load(std::string_view name, Object* owner, Ref<Error>* error) {
    return loadFile(pathForName(name), owner, error);
}

std::optional<LoadedInterface> InterfaceFile::loadFile(const std::string& path, Object* owner, Ref<Error>* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > static_cast<off_t>(kMaxBytes)) {
        if (fd >= 0) ::close(fd);
        setError(error,
                 interfaceError(InterfaceErrorUnreadable, "The interface file \"" + path +
                                                              "\" is missing, not a regular file or larger than " +
                                                              std::to_string(kMaxBytes) + " bytes."));
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    text.resize(got);
    return loadFromString(text, path, owner, error);
}

std::optional<LoadedInterface> InterfaceFile::loadFromString(const std::string& text, std::string_view fileName,
                                                             Object* owner, Ref<Error>* error) {
    std::string file(fileName);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The parser counts bytes from 1; say where as line and column.
        std::size_t at = e.byte > 0 ? std::min<std::size_t>(e.byte - 1, text.size()) : 0;
        std::size_t line = 1, column = 1;
        for (std::size_t i = 0; i < at; ++i) {
            if (text[i] == '\n')
                ++line, column = 1;
            else
                ++column;
        }
        setError(error, interfaceError(InterfaceErrorMalformed, "The interface file \"" + file +
                                                                    "\" is malformed at line " + std::to_string(line) +
                                                                    ", column " + std::to_string(column) + "."));
        return std::nullopt;
    }
    try {
        if (!root.is_object() || root.value("format", 0) != 1) throw Invalid{"it is not an interface file of format 1"};
        if (!root.contains("view")) throw Invalid{"it has no view"};
        Builder builder(file);
        builder.make(root["view"], 0);
        builder.setProperties();
        builder.checkConnections(root);
        builder.connect(root, owner);
        return builder.result();
    } catch (const Invalid& invalid) {
        setError(error, interfaceError(InterfaceErrorInvalid,
                                       "The interface file \"" + file + "\" is invalid: " + invalid.message + "."));
    } catch (const Json::exception& e) {
        setError(error, interfaceError(InterfaceErrorInvalid,
                                       "The interface file \"" + file + "\" is invalid: " + e.what() + "."));
    }
    return std::nullopt;
}

}  // namespace mixlo
