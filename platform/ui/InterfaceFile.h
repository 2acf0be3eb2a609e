// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/Error.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

namespace mixlo {

inline constexpr const char* kInterfaceErrorDomain = "MixloInterfaceErrorDomain";
enum InterfaceError : std::int64_t {
    InterfaceErrorUnreadable = 1,
    InterfaceErrorMalformed = 2,
    InterfaceErrorInvalid = 3
};

// An owner that answers an interface file's actions by name.
class InterfaceOwner {
public:
    virtual ~InterfaceOwner() = default;
    // Empty when the owner has no action of that name.
    virtual Control::Action actionNamed(std::string_view name) = 0;
};

struct LoadedInterface {
    Ref<View> root;
    std::map<std::string, Ref<View>, std::less<>> objects;  // by id
};

// Interface files: hand-written UTF-8 JSON (format 1) in the resources'
// Interface folder describing a view tree, its per-object properties, the
// owner's outlets and actions and the binding attributes. Loading builds the
// whole tree first: a file that is unreadable, malformed (the error names
// line and column) or names an unknown object gives an error and nothing.
class InterfaceFile {
public:
    static constexpr std::size_t kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kMaxDepth = 64;

    // "bindings.…" attributes go to the application's handler (none: ignored).
    using AttributeHandler = std::function<void(Object& object, std::string_view key, const Value& value)>;
    static void setBindingAttributeHandler(AttributeHandler handler);
    // How {"image": n, "prefix": p} literals find their image (default: Image::named(p + n)).
    using ImageResolver = std::function<Ref<Image>(const std::string& name, const std::string& prefix)>;
    static void setImageResolver(ImageResolver resolver);

    static std::string pathForName(std::string_view name);  // <resources>/Interface/<name>.json
    static bool exists(std::string_view name);

    // `owner` receives outlets (by key) and, when it is an InterfaceOwner, actions.
    static std::optional<LoadedInterface> load(std::string_view name, Object* owner, Ref<Error>* error = nullptr);
    // The same from a file anywhere (at most kMaxBytes, a regular file).
    static std::optional<LoadedInterface> loadFile(const std::string& path, Object* owner, Ref<Error>* error = nullptr);
    static std::optional<LoadedInterface> loadFromString(const std::string& text, std::string_view fileName,
                                                         Object* owner, Ref<Error>* error = nullptr);
};

}  // namespace mixlo
