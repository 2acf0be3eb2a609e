// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct sqlite3;

namespace mixlo {

// The FTS5 tokenizer of the index of short pieces: a folded text becomes
// every run of one and of two characters in it, so a word of one or two
// characters (too short for the trigram index) finds its rows by lookup
// instead of a test of every row. A query is one piece, taken as written.
inline constexpr const char* kPieceTokenizerName = "pieces";

// Makes the tokenizer known to `db`: every connection that reads or writes
// the index of pieces needs it before it first touches that table.
bool registerPieceTokenizer(sqlite3* db);

}  // namespace mixlo
