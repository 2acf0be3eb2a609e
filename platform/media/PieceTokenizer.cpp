// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/PieceTokenizer.h"

#include <sqlite3.h>

namespace mixlo {

namespace {

// The texts are valid UTF-8 (folded), so a character is a lead byte and the
// continuation bytes after it.
int characterEnd(const char* text, int size, int at) {
    ++at;
    while (at < size && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    return at;
}

// The tokenizer keeps no state: every instance is this one object.
char gInstance;

int create(void*, const char**, int, Fts5Tokenizer** out) {
    *out = reinterpret_cast<Fts5Tokenizer*>(&gInstance);
    return SQLITE_OK;
}

void remove(Fts5Tokenizer*) {}

int tokenize(Fts5Tokenizer*, void* context, int flags, const char* text, int size,
             int (*token)(void*, int, const char*, int, int, int)) {
    if (flags & FTS5_TOKENIZE_QUERY) return size > 0 ? token(context, 0, text, size, 0, size) : SQLITE_OK;
    for (int start = 0; start < size;) {
        int one = characterEnd(text, size, start);
        int status = token(context, 0, text + start, one - start, start, one);
        if (status == SQLITE_OK && one < size) {
            int two = characterEnd(text, size, one);
            status = token(context, 0, text + start, two - start, start, two);
        }
        if (status != SQLITE_OK) return status;
        start = one;
    }
    return SQLITE_OK;
}

fts5_api* ftsApi(sqlite3* db) {
    fts5_api* api = nullptr;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT fts5(?1)", -1, &statement, nullptr) != SQLITE_OK) return nullptr;
    sqlite3_bind_pointer(statement, 1, static_cast<void*>(&api), "fts5_api_ptr", nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
    return api;
}

}  // namespace

bool registerPieceTokenizer(sqlite3* db) {
    fts5_api* api = ftsApi(db);
    if (!api) return false;
    fts5_tokenizer pieces{create, remove, tokenize};
    return api->xCreateTokenizer(api, kPieceTokenizerName, nullptr, &pieces, nullptr) == SQLITE_OK;
}

}  // namespace mixlo
