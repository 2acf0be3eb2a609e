// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mixlo::test {

struct StoreRequest {
    std::string method;
    std::string path;                               // decoded
    std::string rawPath;                            // as sent
    std::string rawQuery;                           // as sent, without "?"
    std::multimap<std::string, std::string> query;  // decoded
    std::map<std::string, std::string> headers;     // names in lower case
    std::string body;
    double arrival = 0;  // seconds on the steady clock
    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct StoreReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";  // empty: no Content-Type header
};

// A store on 127.0.0.1 over HTTPS with the program's test certificate:
// chart feeds ("/{cc}/rss/topmusicvideos/limit=N[/genre=ID]/json", as many
// entries as asked up to the country's chart size, 200 by default) and a
// search ("/{cc}/search", the chart's entries whose name holds the term).
// Entry n is "Copper Sky", "Harbour Lights", "Midnight Ferry", then
// "Video n"; each has images 55, 60 and 170 high, two preview links and a
// store page. Replies are compressed when the client accepts gzip. Every
// request is recorded. Stops in its destructor, or when asked.
// How the next purchases' receipts differ from honest ones (empty: as honest).
struct ReceiptTweak {
    bool forgeSignature = false;  // signed with a key not in the configuration
    std::string product;
    std::string country;
    std::string purchaseId;
    std::optional<std::uint64_t> length;
    std::string download;  // the whole URL
};

class StoreServer {
public:
    StoreServer();
    ~StoreServer();
    StoreServer(const StoreServer&) = delete;
    StoreServer& operator=(const StoreServer&) = delete;

    // One server for the whole test program, so clients never hold connections
    // to a server an earlier test stopped; reset() between tests.
    static StoreServer& forProgram();
    void reset();
    // Refuses connections from now on; what is being served ends first. Idempotent.
    void stop();

    std::string base() const;
    const std::string& caFile() const;
    // Writes a Store.json for this server into `folder` (mode 0600) and returns its path.
    std::string writeConfiguration(const std::string& folder, const std::string& extraEntries = {}) const;

    static std::string entryName(int position);

    // Purchases: "/{cc}/lookup?id=ID" answers the chart entry 1000+n (artist "Artist",
    // price "$1.99") or 404 {"error":"notAvailable"}; "/{cc}/purchase" records a
    // purchase and answers a receipt signed with this run's Ed25519 key (its public
    // half is in the written configuration) naming "/download/<purchaseId>.mp4",
    // which serves downloadBytes().
    void setProduct(const std::string& id, const std::string& artist, const std::string& name);
    void setReceiptTweak(ReceiptTweak tweak);
    void setDownloadBytes(std::string bytes);
    std::string downloadBytes() const;
    int purchaseCount() const;
    // A small file that starts like an MP4.
    static std::string sampleVideoBytes();

    void setChartSize(const std::string& country, int size);
    // Answers requests whose path starts with `prefix` with `reply` instead.
    void setReply(const std::string& prefix, StoreReply reply);
    void clearReplies();
    // Requests whose path starts with `prefix` wait until release().
    void hold(const std::string& prefix);
    void release();

    std::vector<StoreRequest> requests() const;
    std::vector<StoreRequest> requestsTo(const std::string& pathPrefix) const;
    void clearRequests();

    // The recorded requests as the log written for CI: one JSON object a line
    // (method, raw path, query, headers, body, arrival), with every secret
    // value replaced by secretMark(value): Authorization and cookie headers,
    // and the tokens, codes, states, passwords, receipts and signatures of
    // queries and of JSON or form bodies. Other bodies are logged as their
    // mark alone. The marks still let a reader match a value across lines.
    std::string redactedLog() const;
    // Writes redactedLog() to `path` (mode 0600); false when it cannot.
    bool writeLog(const std::string& path) const;
    // The first 8 hex digits of the SHA-256 of `value`.
    static std::string secretMark(const std::string& value);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace mixlo::test
