// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WebMessages/WebNotificationMessage.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

std::optional<WebNotificationMessage> WebNotificationMessage::read(std::string_view body, Ref<Error>* error) {
    Ref<Error> readError;
    const Value root = PropertyList::fromData(Data(body.begin(), body.end()), &readError);
    if (root.isNil()) {
        setError(error,
                 readError ? readError : Error::make(PropertyList::kErrorDomain, PropertyList::Damaged, "unreadable"));
        return std::nullopt;
    }
    if (root.kind() != Value::Kind::Dictionary) {
        setError(error, Error::make(PropertyList::kErrorDomain, PropertyList::Unsupported,
                                    "the web notification is not a dictionary"));
        return std::nullopt;
    }
    const Dictionary& dictionary = root.dictionaryValue();
    auto text = [&](const char* key) {
        const Value value = dictionary.get(key);
        return value.isString() ? std::optional<std::string>(value.stringValue()) : std::nullopt;
    };
    WebNotificationMessage message;
    message.title = text("title");
    message.message = text("msg").value_or("");
    const std::string url = text("url").value_or("");
    if (!url.empty() && url.size() <= 2048 && QOAppUtilities::isOpenableWebAddress(url) && parseUrl(url))
        message.url = url;
    return message;
}

}  // namespace mixlo
