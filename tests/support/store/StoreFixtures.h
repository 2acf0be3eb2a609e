// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace mixlo::test {

class StoreServer;

// The files the loopback store serves, made once per program with ffmpeg and
// listed with their SHA-256 sums in a "SHA256SUMS" file written by sha256sum:
// - "video.mp4": testsrc2 at 320x180 and 25 fps over a 660 Hz AAC tone, 3 s
//   (the item bought and the preview played);
// - "tampered.mp4": the same with one byte of its media data changed, so only
//   its hash tells it from the real one;
// - "art-55.png", "art-60.png", "art-100.png", "art-170.png": square artwork
//   of that height, each a flat colour of its own.
// Reading a file checks it against the manifest first, so a fixture changed
// by a test or by hand fails loudly instead of being served.
class StoreFixtures {
public:
    // Makes the set in `folder` (an existing, empty folder); throws when ffmpeg or sha256sum fails.
    explicit StoreFixtures(std::string folder);

    // The program's set, made on first use in the program's temporary folder.
    static const StoreFixtures& forProgram();
    static const std::vector<std::string>& names();

    const std::string& folder() const { return folder_; }
    std::string path(const std::string& name) const { return folder_ + "/" + name; }
    // The manifest's lower-case hex sum of `name`; empty for a name it does not list.
    std::string sha256(const std::string& name) const;
    // The file's bytes; throws std::runtime_error naming the file when they no longer match the manifest.
    std::string bytes(const std::string& name) const;

    // sha256sum's complaints about the files of `folder` against its manifest; empty when all match.
    static std::string verify(const std::string& folder);

    // Serves the set from `server` until its reset: the artwork at "/art/<height>.png",
    // the video at "/preview/" and as every purchase's download.
    void serveFrom(StoreServer& server) const;

private:
    std::string folder_;
};

}  // namespace mixlo::test
