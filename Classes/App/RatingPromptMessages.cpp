// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/RatingPromptMessages.h"

#include "Classes/App/Support/QOAppUtilities.h"
#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

struct MessageText {
    const char* name;  // in the defaults key that retires it
    std::string title, text, accept;
    std::string url;
    std::int64_t uses, events;
};

std::string firstWebAddress(const Value& channel) {
    const Value* urls = channel.dictionaryValue().find("urls");
    for (const Value& url : urls ? urls->arrayValue() : Array{})
        if (QOAppUtilities::isOpenableWebAddress(url.stringValue())) return url.stringValue();
    return {};
}

std::string stringOf(const Value& dictionary, const char* key) {
    const Value* value = dictionary.dictionaryValue().find(key);
    return value ? value->stringValue() : std::string();
}

std::shared_ptr<RatingPromptMessage> messageFor(MessageText text) {
    auto message = RatingPromptMessage::message();
    message->usesUntilPrompt = text.uses;
    message->significantEventsUntilPrompt = text.events;
    const std::string answeredKey = std::string("RatingPromptAnswered.") + text.name;
    message->conditionsCheck = [answeredKey] { return !UserDefaults::standard().boolForKey(answeredKey); };
    message->alert = [text] {
        return make<Alert>(text.title, text.text, nullptr, localizedString("RatingPromptLater"),
                           std::vector<std::string>{text.accept});
    };
    const std::string url = text.url;
    message->alertHandler = [answeredKey, url](Alert& alert, int buttonIndex) {
        UserDefaults::standard().setObject(Value(true), answeredKey);
        if (buttonIndex == alert.firstOtherButtonIndex() && !url.empty()) QOAppUtilities::openWebSite(url);
    };
    return message;
}

}  // namespace

void appendApplicationRatingMessages(RatingPrompt& prompt) {
    const std::string app = QOAppUtilities::appName();
    const std::string site = QOAppUtilities::kMakerSite;
    prompt.appendMessage(messageFor({"rate", formatWithSingleArgument(localizedString("RatingPromptRateTitle"), app),
                                     localizedString("RatingPromptRateText"),
                                     formatWithSingleArgument(localizedString("RatingPromptRateButton"), app),
                                     QOAppUtilities::taggedURLForURL(site + "/rate", "rating").string, 4, 10}));
    const Array apps = QOAppUtilities::relatedApps();
    if (!apps.empty()) {
        const std::string name = stringOf(apps.front(), "name");
        prompt.appendMessage(
            messageFor({"app", formatWithSingleArgument(localizedString("RatingPromptAppTitle"), name),
                        localizedString("RatingPromptAppText"), localizedString("RatingPromptAppButton"),
                        QOAppUtilities::taggedURLForURL(stringOf(apps.front(), "url"), "rating").string, 9, 20}));
    }
    const Array channels = QOAppUtilities::socialChannels();
    const struct {
        const char* name;
        std::size_t index;
        std::int64_t uses, events;
    } follows[] = {{"facebook", 0, 14, 30}, {"instagram", 2, 19, 40}};
    for (const auto& follow : follows) {
        if (follow.index >= channels.size()) continue;
        const Value& channel = channels[follow.index];
        prompt.appendMessage(messageFor({follow.name, stringOf(channel, "name"),
                                         formatWithSingleArgument(localizedString("RatingPromptFollowText"), app),
                                         localizedString("RatingPromptFollowButton"), firstWebAddress(channel),
                                         follow.uses, follow.events}));
    }
}

}  // namespace mixlo
