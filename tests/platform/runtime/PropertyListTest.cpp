#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>

#include "platform/runtime/Object.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/TempFolder.h"

extern char** environ;

using namespace mixlo;

namespace {

// Runs plistutil (no shell); its exit status, or -1 when it could not start.
int runPlistutil(const std::string& in, const std::string& out, const char* format) {
    std::string i = in, o = out, f = format;
    char* argv[] = {const_cast<char*>("plistutil"), const_cast<char*>("-i"), i.data(), const_cast<char*>("-o"),
                    o.data(), const_cast<char*>("-f"), f.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "plistutil", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Data bytesOf(const std::string& text) { return Data(text.begin(), text.end()); }

// Every kind a property list carries, with the values at the edges of each.
Dictionary everyKind() {
    return Dictionary{
        {"zeta", Value("inserted first")},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"int32", Value(std::int32_t(42))},
        {"negativeInt32", Value(std::int32_t(-2147483647 - 1))},
        {"int64", Value(std::int64_t(1) << 40)},
        {"negativeInt64", Value(-(std::int64_t(1) << 40) - 3)},
        {"float", Value(0.25f)},
        {"double", Value(-1.5e300)},
        {"unicode", Value("Beat \"grid\" <&> \xC3\xA9t\xC3\xA9 \xE2\x9C\x93")},
        {"url", Value(Url::fileURL("/music/a b.mp3"))},
        {"data", Value(Data{0, 1, 0x7f, 0x80, 0xff})},
        {"emptyData", Value(Data{})},
        {"date", Value(Date{1700000000})},
        {"dateBeforeReference", Value(Date{946684800})},
        {"emptyArray", Value(Array{})},
        {"nested", Value(Array{Value(1), Value(Dictionary{{"b", Value("x")}, {"a", Value(Array{Value(2.5)})}})})},
        {"emptyDictionary", Value(Dictionary{})},
        {"alpha", Value("inserted last")},
    };
}

// A binary property list of `depth` arrays, each holding the next.
Data nestedBinary(std::uint32_t depth) {
    Data out = bytesOf("bplist00");
    auto put = [&out](std::uint64_t v, int width) {
        for (int b = width - 1; b >= 0; --b) out.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    };
    std::vector<std::uint64_t> offsets;
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(out.size());
        out.push_back(i + 1 == depth ? 0xA0 : 0xA1);  // an array of zero or one reference
        if (i + 1 < depth) put(i + 1, 4);
    }
    std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) put(offset, 4);
    out.insert(out.end(), 6, 0);
    out.push_back(4);  // offset width
    out.push_back(4);  // reference width
    put(depth, 8);
    put(0, 8);  // the top object
    put(table, 8);
    return out;
}

Value nestedValue(int depth) {
    Value v{Array{}};
    for (int i = 1; i < depth; ++i) v = Value(Array{v});
    return v;
}

}  // namespace

TEST(PropertyList, EveryKindRoundTripsInBothFormsKeepingOrder) {
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        SCOPED_TRACE(format == PropertyList::Format::XML ? "XML" : "binary");
        Ref<Error> error;
        Data bytes = PropertyList::toData(Value(everyKind()), format, &error);
        ASSERT_FALSE(bytes.empty()) << error->description();
        Value back = PropertyList::fromData(bytes, &error);
        ASSERT_EQ(back.kind(), Value::Kind::Dictionary) << error->description();
        const Dictionary& dict = back.dictionaryValue();

        // Key order as inserted.
        std::vector<std::string> keys, expectedKeys;
        for (const auto& [k, v] : dict) keys.push_back(k);
        for (const auto& [k, v] : everyKind()) expectedKeys.push_back(k);
        EXPECT_EQ(keys, expectedKeys);

        for (const auto& [key, original] : everyKind()) {
            SCOPED_TRACE(key);
            const Value* read = dict.find(key);
            ASSERT_NE(read, nullptr);
            if (original.kind() == Value::Kind::URL)
                EXPECT_EQ(*read, Value(original.urlValue().string));  // URLs are stored as their string
            else
                EXPECT_EQ(*read, original);
        }
        // Integers come back as Int32 when they fit, else Int64; reals as Double.
        EXPECT_EQ(dict.get("negativeInt32").kind(), Value::Kind::Int32);
        EXPECT_EQ(dict.get("negativeInt64").kind(), Value::Kind::Int64);
        EXPECT_EQ(dict.get("float").kind(), Value::Kind::Double);
        EXPECT_EQ(dict.get("yes").kind(), Value::Kind::Bool);
        EXPECT_EQ(dict.get("date").kind(), Value::Kind::Date);
        EXPECT_EQ(dict.get("data").kind(), Value::Kind::Data);
    }
}

TEST(PropertyList, BinaryFormKeepsFractionsOfSecondsAroundTheReferenceDate) {
    // 2001-01-01 is where the stored count of seconds changes sign.
    for (double seconds : {978307199.75, 978307200.25, 946684800.5, 1700000000.125}) {
        SCOPED_TRACE(seconds);
        Value array(Array{Value(Date{seconds})});
        Value back = PropertyList::fromData(PropertyList::toData(array, PropertyList::Format::Binary));
        EXPECT_EQ(back, array);
    }
}

TEST(PropertyList, FilesMatchPlistutilConversionBothWays) {
    TempFolder folder;
    const Value value(everyKind());
    const std::string xml = folder / "ours.xml", bin = folder / "ours.bin";
    ASSERT_TRUE(PropertyList::writeFile(value, xml, PropertyList::Format::XML));
    ASSERT_TRUE(PropertyList::writeFile(value, bin, PropertyList::Format::Binary));

    ASSERT_EQ(runPlistutil(xml, folder / "theirs.bin", "bin"), 0) << "plistutil (libplist-utils) must be installed";
    ASSERT_EQ(runPlistutil(bin, folder / "theirs.xml", "xml"), 0);
    EXPECT_EQ(readTextFile(folder / "theirs.bin"), readTextFile(bin));
    EXPECT_EQ(readTextFile(folder / "theirs.xml"), readTextFile(xml));

    for (const std::string& path : {folder / "theirs.bin", folder / "theirs.xml"}) {
        Ref<Error> error;
        Value read = PropertyList::readFile(path, &error);
        EXPECT_EQ(read.dictionaryValue().get("negativeInt64"), Value(-(std::int64_t(1) << 40) - 3)) << path;
        EXPECT_EQ(read.dictionaryValue().get("nested"), everyKind().get("nested")) << path;
    }
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefused) {
    Ref<Object> object = make<Object>();
    const Value cases[] = {Value(), Value::null(), Value(object), Value(Array{Value(1), Value::null()}),
                           Value(Dictionary{{"deep", Value(Dictionary{{"nil", Value::null()}})}}),
                           Value(Date{-4.0e9})};
    for (const Value& value : cases) {
        SCOPED_TRACE(value.description());
        Ref<Error> error;
        EXPECT_TRUE(PropertyList::toData(value, PropertyList::Format::Binary, &error).empty());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), PropertyList::kErrorDomain);
        EXPECT_EQ(error->code(), PropertyList::Unsupported);
    }
}

TEST(PropertyList, DamagedBytesGiveAnError) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                            "\t<key>a</key>\n\t<integer>1</integer>\n";
    Data binary = PropertyList::toData(Value(everyKind()), PropertyList::Format::Binary);
    const Data cases[] = {
        Data{},
        bytesOf("not a property list at all"),
        bytesOf(xml),                                             // cut short
        Data(binary.begin(), binary.begin() + binary.size() / 2),  // cut short
        bytesOf("bplist00\xff\xff\xff\xff"),
    };
    for (const Data& bytes : cases) {
        SCOPED_TRACE(std::string(bytes.begin(), bytes.end()));
        Ref<Error> error;
        EXPECT_TRUE(PropertyList::fromData(bytes, &error).isNil());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), PropertyList::kErrorDomain);
        EXPECT_EQ(error->code(), PropertyList::Damaged);
    }
}

TEST(PropertyList, DamagedFileIsMovedAsideAndNeverOverwritten) {
    TempFolder folder;
    const std::string path = folder / "settings.plist";
    writeTextFile(path, "first damage");
    Ref<Error> error;
    EXPECT_TRUE(PropertyList::readFile(path, &error).isNil());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PropertyList::Damaged);
    EXPECT_EQ(error->userInfo().get("damagedPath"), Value(path + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(readTextFile(path + ".damaged"), "first damage");

    // A second damaged file does not replace the first one kept aside.
    writeTextFile(path, "second damage");
    EXPECT_TRUE(PropertyList::readFile(path, &error).isNil());
    EXPECT_EQ(readTextFile(path + ".damaged"), "first damage");
    EXPECT_EQ(readTextFile(path + ".damaged.1"), "second damage");

    // A missing file is a read failure, and nothing is moved.
    error = nullptr;
    EXPECT_TRUE(PropertyList::readFile(folder / "missing.plist", &error).isNil());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PropertyList::ReadFailed);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing.plist.damaged"));
}

TEST(PropertyList, HostileNestingIsRefusedWithoutExhaustingTheStack) {
    EXPECT_EQ(PropertyList::fromData(nestedBinary(3)), nestedValue(3));  // the hand-made form is sound
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        Value deepButFine = nestedValue(400);
        EXPECT_EQ(PropertyList::fromData(PropertyList::toData(deepButFine, format)), deepButFine);
    }

    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 200000; ++i) xml += "<array>";
    for (int i = 0; i < 200000; ++i) xml += "</array>";
    xml += "</plist>";
    for (const Data& bytes : {bytesOf(xml), nestedBinary(200000)}) {
        Ref<Error> error;
        EXPECT_TRUE(PropertyList::fromData(bytes, &error).isNil());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), PropertyList::Damaged);
    }
}
