// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/TempFolder.h"

extern char** environ;

using namespace mixlo;

namespace {

// Runs plistutil (no shell); its exit status, or -1 when it could not start.
int runPlistutil(const std::string& in, const std::string& out, const char* format) {
    std::string i = in, o = out, f = format;
    char* argv[] = {const_cast<char*>("plistutil"),
                    const_cast<char*>("-i"),
                    i.data(),
                    const_cast<char*>("-o"),
                    o.data(),
                    const_cast<char*>("-f"),
                    f.data(),
                    nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "plistutil", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

Data bytesOf(std::string_view text) { return Data(text.begin(), text.end()); }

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
        {"twoToThe63", Value::unsignedInteger(std::uint64_t(1) << 63)},
        {"uint64Max", Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max())},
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

// A binary property list of the given objects (each its marker and body, with
// references `refWidth` bytes wide), the first one on top.
Data binaryList(const std::vector<Data>& objects, int offsetWidth = 1, int refWidth = 1) {
    Data out = bytesOf("bplist00");
    auto put = [&out](std::uint64_t v, int width) {
        for (int b = width - 1; b >= 0; --b) out.push_back(b >= 8 ? 0 : static_cast<std::uint8_t>(v >> (8 * b)));
    };
    std::vector<std::uint64_t> offsets;
    for (const Data& object : objects) {
        offsets.push_back(out.size());
        out.insert(out.end(), object.begin(), object.end());
    }
    std::uint64_t table = out.size();
    for (std::uint64_t offset : offsets) put(offset, offsetWidth);
    out.insert(out.end(), 6, 0);
    out.push_back(static_cast<std::uint8_t>(offsetWidth));
    out.push_back(static_cast<std::uint8_t>(refWidth));
    put(objects.size(), 8);
    put(0, 8);  // the top object
    put(table, 8);
    return out;
}

// A reference to object `index`, `width` bytes wide.
Data ref(std::uint64_t index, int width = 1) {
    Data out;
    for (int b = width - 1; b >= 0; --b) out.push_back(b >= 8 ? 0 : static_cast<std::uint8_t>(index >> (8 * b)));
    return out;
}

Data join(std::initializer_list<Data> parts) {
    Data out;
    for (const Data& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// A binary property list of `depth` arrays, each holding the next.
Data nestedBinary(std::uint32_t depth, int offsetWidth = 4, int refWidth = 4) {
    std::vector<Data> objects;
    for (std::uint32_t i = 0; i + 1 < depth; ++i) objects.push_back(join({{0xA1}, ref(i + 1, refWidth)}));
    objects.push_back({0xA0});
    return binaryList(objects, offsetWidth, refWidth);
}

// `depth` arrays in XML, each after `opening` (which may hide closing tags from a naive scan).
std::string nestedXML(const std::string& prolog, const std::string& opening, int depth) {
    std::string xml = "<?xml version=\"1.0\"?>" + prolog + "<plist version=\"1.0\">";
    for (int i = 0; i < depth; ++i) xml += opening;
    for (int i = 0; i < depth; ++i) xml += "</array>";
    return xml + "</plist>";
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Runs `body` on a thread with a small stack, so that reading by recursion over
// the input's nesting fails the test instead of passing on a roomy main stack.
void onSmallStack(const std::function<void()>& body) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 1 << 20);
    pthread_t thread;
    auto run = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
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
        // Integers come back as Int32 when they fit, else Int64, and UInt64 above
        // the signed range; reals as Double.
        EXPECT_EQ(dict.get("negativeInt32").kind(), Value::Kind::Int32);
        EXPECT_EQ(dict.get("negativeInt64").kind(), Value::Kind::Int64);
        EXPECT_EQ(dict.get("twoToThe63").kind(), Value::Kind::UInt64);
        EXPECT_EQ(dict.get("uint64Max").kind(), Value::Kind::UInt64);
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
        EXPECT_EQ(read.dictionaryValue().get("uint64Max"), everyKind().get("uint64Max")) << path;
        EXPECT_EQ(read.dictionaryValue().get("nested"), everyKind().get("nested")) << path;
    }
}

TEST(PropertyList, ValuesWithoutAPropertyListFormAreRefused) {
    Ref<Object> object = make<Object>();
    const Value cases[] = {Value(),
                           Value::null(),
                           Value(object),
                           Value(Array{Value(1), Value::null()}),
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
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "\t<key>a</key>\n\t<integer>1</integer>\n";
    Data binary = PropertyList::toData(Value(everyKind()), PropertyList::Format::Binary);
    const Data cases[] = {
        Data{},
        bytesOf("not a property list at all"),
        bytesOf(xml),                                              // cut short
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

TEST(PropertyList, HostileListsAreRefusedWithAnError) {
    using namespace std::string_literals;
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    const int deep = 100000;
    struct Case {
        const char* what;
        Data bytes;
        PropertyList::ErrorCode code;
    };
    const Case cases[] = {
        // NUL: the writer could not store it back, and libplist asserts on it.
        {"XML string with a NUL byte", bytesOf(xml + "<dict><key>a</key><string>x\0y</string></dict></plist>"s),
         PropertyList::Damaged},
        {"XML NUL in CDATA", bytesOf(xml + "<array><string><![CDATA[x\0y]]></string></array></plist>"s),
         PropertyList::Damaged},
        {"XML key with a NUL byte", bytesOf(xml + "<dict><key>a\0b</key><string>x</string></dict></plist>"s),
         PropertyList::Damaged},
        {"XML key with a NUL reference", bytesOf(xml + "<dict><key>a&#x0;b</key><true/></dict></plist>"),
         PropertyList::Damaged},
        {"binary ASCII string with NUL", binaryList({{0xA1, 1}, bytesOf("\x53x\0y"s)}), PropertyList::Damaged},
        {"binary ASCII key with NUL",
         binaryList({{0xD1, 1, 2},
                     bytesOf("\x53"
                             "a\0b"s),
                     {0x09}}),
         PropertyList::Damaged},
        {"binary UTF-16 key with NUL", binaryList({{0xD1, 1, 2}, {0x62, 0, 'a', 0, 0}, {0x09}}), PropertyList::Damaged},
        // Nesting that a scan of the text for container tags would miss.
        {"XML nesting behind a document type subset",
         bytesOf(nestedXML("<!DOCTYPE plist [ <!ENTITY e \"" + repeated("</array>", deep) + "\"> ]>", "<array>", deep)),
         PropertyList::Damaged},
        {"XML nesting behind a processing instruction",
         bytesOf(nestedXML("<?skip " + repeated("</array>", deep) + "?>", "<array>", deep)), PropertyList::Damaged},
        {"XML nesting behind attribute values", bytesOf(nestedXML("", "<array a=\"</array>\">", deep)),
         PropertyList::Damaged},
        {"XML nesting behind comments", bytesOf(nestedXML("", "<array><!-- </array> -->", deep)),
         PropertyList::Damaged},
        {"binary nesting with 16-byte references", nestedBinary(deep, 4, 16), PropertyList::Damaged},
        {"binary nesting with 16-byte offsets", nestedBinary(deep, 16, 4), PropertyList::Damaged},
        // Objects referring in a circle, or shared so that the tree explodes.
        {"binary array holding itself", binaryList({{0xA1, 0}}), PropertyList::Damaged},
        {"binary arrays each holding the next twice",
         [] {
             std::vector<Data> objects;
             for (std::uint8_t i = 0; i < 60; ++i) objects.push_back({0xA2, std::uint8_t(i + 1), std::uint8_t(i + 1)});
             objects.push_back({0xA0});
             return binaryList(objects);
         }(),
         PropertyList::Damaged},
        {"binary array longer than the file",
         binaryList({{0xAF, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), PropertyList::Damaged},
        {"binary reference to no object", binaryList({{0xA1, 9}}), PropertyList::Damaged},
        // Well formed, but holding what no Value carries: an archive's references.
        {"binary UID", binaryList({{0xA1, 1}, {0x80, 5}}), PropertyList::Unsupported},
        {"XML UID", bytesOf(xml + "<array><dict><key>CF$UID</key><integer>5</integer></dict></array></plist>"),
         PropertyList::Unsupported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onSmallStack([&] {
            Ref<Error> error;
            EXPECT_TRUE(PropertyList::fromData(c.bytes, &error).isNil());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->domain(), PropertyList::kErrorDomain);
            EXPECT_EQ(error->code(), c.code) << error->localizedDescription();
        });
    }
}

// Each key is added to the dictionary being read; with a few hundred thousand
// of them that must not take time growing with the square of their number.
TEST(PropertyList, DictionaryOfManyKeysIsReadBackInOrder) {
    const std::uint32_t n = 300000;
    std::vector<std::string> keys;
    for (std::uint32_t i = 0; i < n; ++i) keys.push_back("k" + std::to_string(i * 7919ULL % n));

    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>";
    for (std::uint32_t i = 0; i < n; ++i)
        xml += "<key>" + keys[i] + "</key><integer>" + std::to_string(i) + "</integer>";
    xml += "</dict></plist>";

    // Object 0 the dictionary, 1..n its keys, n+1..2n its values.
    Data dictionary = join({{0xDF, 0x12}, ref(n, 4)});
    for (std::uint32_t i = 1; i <= 2 * n; ++i) {
        const Data r = ref(i, 4);
        dictionary.insert(dictionary.end(), r.begin(), r.end());
    }
    std::vector<Data> objects{dictionary};
    for (const std::string& key : keys) objects.push_back(join({{std::uint8_t(0x50 | key.size())}, bytesOf(key)}));
    for (std::uint32_t i = 0; i < n; ++i) objects.push_back(join({{0x12}, ref(i, 4)}));

    for (const Data& bytes : {bytesOf(xml), binaryList(objects, 4, 4)}) {
        Ref<Error> error;
        Value back = PropertyList::fromData(bytes, &error);
        ASSERT_EQ(back.kind(), Value::Kind::Dictionary) << (error ? error->description() : "");
        ASSERT_EQ(back.dictionaryValue().size(), n);
        std::uint32_t i = 0, misplaced = 0;
        for (const auto& [key, value] : back.dictionaryValue()) {
            misplaced += key != keys[i] || value != Value(std::int32_t(i));
            ++i;
        }
        EXPECT_EQ(misplaced, 0u);
        EXPECT_EQ(back.dictionaryValue().get(keys[n / 2]), Value(std::int32_t(n / 2)));
    }
}

TEST(PropertyList, ReadsWhatOtherWritersMayProduce) {
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    struct Case {
        const char* what;
        Data bytes;
        Value expected;
    };
    const Case cases[] = {
        {"XML with comments, CDATA and references",
         bytesOf("\xEF\xBB\xBF<?xml version='1.0'?><!DOCTYPE plist [ <!-- ] > --> ]><!-- c --><plist version='1.0'>"
                 "<dict><key>a&amp;&#x263A;</key><string>x<!-- </string> --><![CDATA[<y>]]></string>"
                 "<key>n</key><integer> 0x10 </integer><key>r</key><real>-infinity</real>"
                 "<key>d</key><date>2001-01-01T00:00:01Z</date><key>b</key><data>AAH/\n</data>"
                 "<key>e</key><string/><key>t</key><true/></dict></plist>"),
         Value(Dictionary{{"a&\xE2\x98\xBA", Value("x<y>")},
                          {"n", Value(16)},
                          {"r", Value(-std::numeric_limits<double>::infinity())},
                          {"d", Value(Date{978307201})},
                          {"b", Value(Data{0, 1, 0xFF})},
                          {"e", Value("")},
                          {"t", Value(true)}})},
        {"XML integers across the 64-bit range, signed and unsigned",
         bytesOf(xml + "<array><integer>18446744073709551615</integer><integer>-9223372036854775808</integer>"
                       "<integer>9223372036854775808</integer><integer>0x8000000000000000</integer></array></plist>"),
         Value(Array{Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max()),
                     Value(std::numeric_limits<std::int64_t>::min()), Value::unsignedInteger(std::uint64_t(1) << 63),
                     Value::unsignedInteger(std::uint64_t(1) << 63)})},
        {"binary one-byte widths, a UTF-16 pair and integers of 8 and 16 bytes",
         binaryList({{0xA4, 1, 2, 3, 4},
                     {0x62, 0xD8, 0x3D, 0xDE, 0x00},
                     join({{0x14}, Data(8, 0), Data(8, 0xFF)}),
                     join({{0x13}, Data(8, 0xFF)}),
                     {0x22, 0x3F, 0x80, 0, 0}}),
         Value(Array{Value("\xF0\x9F\x98\x80"), Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max()),
                     Value(-1), Value(1.0)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Error> error;
        EXPECT_EQ(PropertyList::fromData(c.bytes, &error), c.expected) << (error ? error->description() : "");
    }
}

TEST(PropertyList, StringsAndKeysHoldingNulAreRefusedRatherThanCutShort) {
    using namespace std::string_literals;
    const Value cases[] = {Value("a\0b"s), Value(Array{Value("x\0"s)}), Value(Dictionary{{"a\0b"s, Value(1)}})};
    for (const Value& value : cases) {
        for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
            Ref<Error> error;
            EXPECT_TRUE(PropertyList::toData(value, format, &error).empty());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), PropertyList::Unsupported);
        }
    }
}

TEST(PropertyList, UnusableFileIsMovedAsideLikeADamagedOne) {
    TempFolder folder;
    const std::string path = folder / "archive.plist";
    const Data archive = binaryList({{0xD1, 1, 2}, bytesOf("\x54root"), {0x80, 1}});  // {root: UID 1}
    ASSERT_TRUE(writeFileAtomically(path, archive));
    Ref<Error> error;
    EXPECT_TRUE(PropertyList::readFile(path, &error).isNil());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), PropertyList::Unsupported);
    EXPECT_EQ(error->userInfo().get("damagedPath"), Value(path + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(path));
    Data aside;
    ASSERT_TRUE(readWholeFile(path + ".damaged", aside));
    EXPECT_EQ(aside, archive);
}

TEST(PropertyList, UnsignedIntegersAreWrittenInTheirUnsignedForm) {
    const Value values(Array{Value::unsignedInteger(std::uint64_t(1) << 63),
                             Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max())});
    const Data xml = PropertyList::toData(values, PropertyList::Format::XML);
    const std::string text(xml.begin(), xml.end());
    EXPECT_NE(text.find("<integer>9223372036854775808</integer>"), std::string::npos) << text;
    EXPECT_NE(text.find("<integer>18446744073709551615</integer>"), std::string::npos) << text;

    // The binary form's 16-byte integer: a high half of zero, the value in the low half.
    const Data binary = PropertyList::toData(values, PropertyList::Format::Binary);
    for (const Data& low : {join({{0x80}, Data(7, 0)}), Data(8, 0xFF)}) {
        const Data expected = join({{0x14}, Data(8, 0), low});
        EXPECT_NE(std::search(binary.begin(), binary.end(), expected.begin(), expected.end()), binary.end());
    }
    EXPECT_EQ(PropertyList::fromData(xml), values);
    EXPECT_EQ(PropertyList::fromData(binary), values);
}

// Text that is not UTF-8 can neither be written nor read; valid text of every
// sequence length round-trips byte for byte, as a string and as a key.
TEST(PropertyList, TextMustBeValidUtf8BothWays) {
    using namespace std::string_literals;
    const std::string valid[] = {
        ""s,
        "plain ascii"s,
        "caf\xC3\xA9"s,                             // two bytes
        "\xC2\x80 \xDF\xBF"s,                       // the two-byte range's ends
        "\xE2\x82\xAC \xED\x9F\xBF \xEE\x80\x80"s,  // three bytes; just below and above the surrogates
        "\xEF\xBF\xBF"s,                            // U+FFFF
        "\xF0\x9F\x8E\xA7 \xF4\x8F\xBF\xBF"s,       // four bytes; U+10FFFF
        "100% /home/u/Music/caf\xC3\xA9.mp3"s,
    };
    const std::string invalid[] = {
        "/home/u/Music/caf\xE9 \xFF.mp3"s,  // Latin-1
        "\x80"s,                            // a continuation byte alone
        "a\xBF"s,                           //
        "\xFE\xFF"s,                        // bytes that never occur
        "\xC0\xAF"s,                        // overlong "/"
        "\xC1\xBF"s,                        // overlong
        "\xE0\x80\xAF"s,                    // overlong, three bytes
        "\xE0\x9F\xBF"s,                    //
        "\xF0\x8F\xBF\xBF"s,                // overlong, four bytes
        "\xED\xA0\x80"s,                    // U+D800, a lone surrogate
        "\xED\xBF\xBF"s,                    // U+DFFF
        "\xED\xA0\xBD\xED\xB8\x80"s,        // a surrogate pair spelt in UTF-8
        "\xF4\x90\x80\x80"s,                // past U+10FFFF
        "\xF5\x80\x80\x80"s,                //
        "\xC3"s,                            // cut short at the end
        "x\xE2\x82"s,                       //
        "\xF0\x9F\x8E"s,                    //
        "\xE2\x82x"s,                       // cut short by the next character
    };
    const auto formats = {PropertyList::Format::XML, PropertyList::Format::Binary};
    for (const std::string& text : valid) {
        SCOPED_TRACE(text);
        const Value value(Dictionary{{text, Value(text)}});
        for (auto format : formats) {
            Ref<Error> error;
            Value back = PropertyList::fromData(PropertyList::toData(value, format, &error), &error);
            ASSERT_EQ(back.kind(), Value::Kind::Dictionary) << error->description();
            ASSERT_EQ(back.dictionaryValue().size(), 1u);
            EXPECT_EQ(back.dictionaryValue().begin()->first, text);
            EXPECT_EQ(back.dictionaryValue().begin()->second.stringValue(), text);
        }
    }
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
    for (const std::string& text : invalid) {
        SCOPED_TRACE(::testing::PrintToString(text));
        for (const Value& value : {Value(Array{Value(text)}), Value(Dictionary{{text, Value(1)}})}) {
            for (auto format : formats) {
                Ref<Error> error;
                EXPECT_TRUE(PropertyList::toData(value, format, &error).empty());
                ASSERT_TRUE(error);
                EXPECT_EQ(error->code(), PropertyList::Unsupported);
            }
        }
        // As other writers could store it: raw bytes in XML, an 8-bit string in the binary form.
        ASSERT_LT(text.size(), 256u);
        const Data eightBit = join({{0x5F, 0x10, static_cast<std::uint8_t>(text.size())}, bytesOf(text)});
        const Data stored[] = {
            bytesOf(xml + "<string>" + text + "</string></plist>"),
            bytesOf(xml + "<dict><key>" + text + "</key><true/></dict></plist>"),
            bytesOf(xml + "<string><![CDATA[" + text + "]]></string></plist>"),
            binaryList({join({{0xA1}, ref(1)}), eightBit}),
            binaryList({join({{0xD1}, ref(1), ref(2)}), eightBit, {0x09}}),
        };
        for (const Data& bytes : stored) {
            Ref<Error> error;
            EXPECT_TRUE(PropertyList::fromData(bytes, &error).isNil());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), PropertyList::Damaged) << error->description();
        }
    }
    // A file holding such text is damaged, so it is kept aside for a fresh one.
    TempFolder folder;
    const std::string path = folder / "defaults.plist";
    writeTextFile(path, xml + "<dict><key>MusicFolder</key><string>/home/u/caf\xE9</string></dict></plist>");
    Ref<Error> error;
    EXPECT_TRUE(PropertyList::readFile(path, &error).isNil());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->userInfo().get("damagedPath"), Value(path + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Whatever stands at the path in a file's place is moved aside unopened, so
// that a FIFO cannot block the reader, nor a link make it read a device.
TEST(PropertyList, WhatIsNoRegularFileIsMovedAsideUnopened) {
    TempFolder folder;
    const std::string path = folder / "defaults.plist";
    writeTextFile(folder / "target.plist", "<plist><string>kept</string></plist>");
    struct Case {
        const char* what;
        std::function<int()> make;
    };
    const Case cases[] = {
        {"FIFO", [&] { return ::mkfifo(path.c_str(), 0600); }},
        {"folder", [&] { return ::mkdir(path.c_str(), 0700); }},
        {"link to /dev/zero", [&] { return ::symlink("/dev/zero", path.c_str()); }},
        {"link to itself", [&] { return ::symlink(path.c_str(), path.c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path + ".damaged");
        ASSERT_EQ(c.make(), 0);
        Ref<Error> error;
        EXPECT_TRUE(PropertyList::readFile(path, &error).isNil());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), PropertyList::ReadFailed);
        EXPECT_EQ(error->userInfo().get("damagedPath"), Value(path + ".damaged"));
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), std::filesystem::file_type::not_found);
        EXPECT_TRUE(PropertyList::writeFile(Value("fresh"), path, PropertyList::Format::XML));
        EXPECT_EQ(PropertyList::readFile(path), Value("fresh"));
        std::filesystem::remove(path);
    }
    // A link to a regular file is read through, as before.
    ASSERT_EQ(::symlink((folder / "target.plist").c_str(), path.c_str()), 0);
    EXPECT_EQ(PropertyList::readFile(path), Value("kept"));
}
