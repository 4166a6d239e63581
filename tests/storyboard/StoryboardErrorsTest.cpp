// What a faulty storyboard file gives: no storyboard, and one line naming the file, the line and
// the element at fault.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "StoryboardTestSupport.h"
#include "uikit/UIStoryboard.h"

using testing::HasSubstr;
using testing::StartsWith;

namespace {

// One malformed storyboard body paired with the error line it must produce.
struct Case {
    const char* name;
    std::string body;     // the inside of <storyboard>, its first line being line 2
    std::string where;    // expected start: "Bad.storyboard:<line>: <element ...>"
    std::string problem;  // expected in the rest of the line
};

// Lets googletest print a failing case by its name rather than dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::string scene(const std::string& inside, const std::string& attributes = "identifier=\"s\"") {
    return "<scene " + attributes + ">\n" + inside + "\n</scene>";
}

const Case cases[] = {
    {"Malformed", scene("<view id=\"r\">"), "Bad.storyboard:4: ", "malformed XML"},
    {"SceneWithoutIdentifier", "<scene><view id=\"r\"/></scene>", "Bad.storyboard:2: <scene>",
     "missing attribute \"identifier\""},
    {"ViewWithoutId", scene("<view/>"), "Bad.storyboard:3: <view>", "missing attribute \"id\""},
    {"OutletWithoutDestination", scene("<view id=\"r\"/>\n<outlet property=\"panel\"/>"),
     "Bad.storyboard:4: <outlet property=\"panel\">", "missing attribute \"destination\""},
    {"AlphaOutOfRange", scene("<view id=\"r\" alpha=\"1.5\"/>"),
     "Bad.storyboard:3: <view id=\"r\">", "bad value \"1.5\" for \"alpha\""},
    {"BadColour", scene("<view id=\"r\" backgroundColor=\"red\"/>"),
     "Bad.storyboard:3: <view id=\"r\">",
     "bad value \"red\" for \"backgroundColor\": expected #RRGGBB or #RRGGBBAA"},
    {"BadFrame", scene("<view id=\"r\" frame=\"0,0,10\"/>"), "Bad.storyboard:3: <view id=\"r\">",
     "bad value \"0,0,10\" for \"frame\""},
    {"NegativeSize", scene("<view id=\"r\" frame=\"0,0,-10,10\"/>"),
     "Bad.storyboard:3: <view id=\"r\">", "for \"frame\""},
    {"UnknownContentMode", scene("<imageView id=\"r\" contentMode=\"stretch\"/>"),
     "Bad.storyboard:3: <imageView id=\"r\">", "bad value \"stretch\" for \"contentMode\""},
    {"UnknownPresentationStyle",
     scene("<view id=\"r\"/>", "identifier=\"s\" modalPresentationStyle=\"popover\""),
     "Bad.storyboard:2: <scene identifier=\"s\">", "for \"modalPresentationStyle\""},
    {"NotANumber", scene("<view id=\"r\" cornerRadius=\"nan\"/>"),
     "Bad.storyboard:3: <view id=\"r\">", "for \"cornerRadius\""},
    {"UnknownAttribute", scene("<label id=\"r\" title=\"x\"/>"),
     "Bad.storyboard:3: <label id=\"r\">", "unknown attribute \"title\""},
    {"UnknownElement", scene("<view id=\"r\"><slider id=\"s\"/></view>"),
     "Bad.storyboard:3: <slider id=\"s\">", "unknown element"},
    {"TextBetweenElements", scene("<view id=\"r\">hello</view>"),
     "Bad.storyboard:3: text \"hello\"", "unexpected text"},
    {"DuplicateId", scene("<view id=\"r\">\n<view id=\"r\"/>\n</view>"),
     "Bad.storyboard:4: <view id=\"r\">", "duplicate id \"r\" (first at line 3)"},
    {"DuplicateScene", scene("<view id=\"r\"/>") + "\n" + scene("<view id=\"r\"/>"),
     "Bad.storyboard:5: <scene identifier=\"s\">",
     "duplicate scene identifier \"s\" (first at line 2)"},
    {"TwoViewsInAScene", scene("<view id=\"r\"/>\n<view id=\"q\"/>"),
     "Bad.storyboard:4: <view id=\"q\">", "a scene has one view"},
    {"NoView", scene("<outlet property=\"panel\" destination=\"r\"/>"),
     "Bad.storyboard:2: <scene identifier=\"s\">", "no view"},
    {"NoScene", "", "Bad.storyboard:1: <storyboard>", "no <scene>"},
    {"DanglingOutlet", scene("<view id=\"r\"/>\n<outlet property=\"panel\" destination=\"cam\"/>"),
     "Bad.storyboard:4: <outlet property=\"panel\">",
     "destination \"cam\" is no view of the scene"},
    {"DanglingActionSource", scene("<view id=\"r\"/>\n<action selector=\"go:\" source=\"b\"/>"),
     "Bad.storyboard:4: <action selector=\"go:\">", "source \"b\" is no view of the scene"},
    {"ActionFromAPlainView", scene("<view id=\"r\"/>\n<action selector=\"go:\" source=\"r\"/>"),
     "Bad.storyboard:4: <action selector=\"go:\">", "source \"r\" is a UIView, not a control"},
    {"DanglingConstraint",
     scene("<view id=\"r\">\n<constraint first=\"r.top\" second=\"other.top\"/>\n</view>"),
     "Bad.storyboard:4: <constraint first=\"r.top\">", "second \"other\" is no view of the scene"},
    {"UnknownAnchor",
     scene("<view id=\"r\"><constraint first=\"r.middle\" constant=\"1\"/></view>"),
     "Bad.storyboard:3: <constraint first=\"r.middle\">", "bad value \"r.middle\" for \"first\""},
    {"MixedAxes",
     scene("<view id=\"r\"><view id=\"a\"/><constraint first=\"a.top\" "
           "second=\"r.leading\"/></view>"),
     "Bad.storyboard:3: <constraint first=\"a.top\">", "ties anchors of different axes"},
    {"WidthToHeight",
     scene("<view id=\"r\"><view id=\"a\"/><constraint first=\"a.width\" "
           "second=\"r.height\"/></view>"),
     "Bad.storyboard:3: <constraint first=\"a.width\">", "ties anchors of different axes"},
    {"PositionToDimension",
     scene("<view id=\"r\"><view id=\"a\"/><constraint first=\"a.leading\" "
           "second=\"r.width\"/></view>"),
     "Bad.storyboard:3: <constraint first=\"a.leading\">", "ties anchors of different axes"},
    {"PositionWithoutSecond",
     scene("<view id=\"r\"><constraint first=\"r.top\" constant=\"3\"/></view>"),
     "Bad.storyboard:3: <constraint first=\"r.top\">", "without second"},
    {"OutletOfTheWrongClass",
     scene(
         "<view id=\"r\"><view id=\"p\"/></view>\n<outlet property=\"picture\" destination=\"p\"/>",
         "identifier=\"s\" customClass=\"StoryTestController\""),
     "Bad.storyboard:4: <outlet property=\"picture\">",
     "outlet \"picture\" of StoryTestController takes a UIImageView, but \"p\" is a UIView"},
    {"OutletTheClassLacks",
     scene("<view id=\"r\"/>\n<outlet property=\"cameraView\" destination=\"r\"/>",
           "identifier=\"s\" customClass=\"StoryTestController\""),
     "Bad.storyboard:4: <outlet property=\"cameraView\">",
     "class StoryTestController has no outlet \"cameraView\""},
    {"ActionTheClassLacks",
     scene("<button id=\"r\"/>\n<action selector=\"capture:\" source=\"r\"/>",
           "identifier=\"s\" customClass=\"StoryTestController\""),
     "Bad.storyboard:4: <action selector=\"capture:\">",
     "class StoryTestController has no action \"capture:\""},
    {"NewlineInAValueStaysOnOneLine", scene("<view id=\"a&#10;b\"/>"),
     "Bad.storyboard:3: <view id=\"a?b\">", "bad value \"a?b\" for \"id\""},
};

class StoryboardErrorsTest : public testing::TestWithParam<Case> {};

TEST_P(StoryboardErrorsTest, NamesTheFileAndTheElement) {
    const Case& c = GetParam();
    auto result = UIStoryboard::storyboardWithXML("<storyboard>\n" + c.body + "\n</storyboard>\n",
                                                  "Bad.storyboard", nullptr);
    EXPECT_FALSE(result.storyboard);
    ASSERT_TRUE(result.error);
    const std::string& line = result.error->localizedDescription();
    EXPECT_THAT(line, StartsWith(c.where));
    EXPECT_THAT(line, HasSubstr(c.problem));
    // However the value is written, the whole message must fit on one line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// Each test is named after its case. googletest needs these names to be unique and made of
// letters, digits or underscores, so every name in the table must follow that rule.
INSTANTIATE_TEST_SUITE_P(Storyboard, StoryboardErrorsTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

TEST(StoryboardErrors, EmptyAndNonXMLInputsAreErrorsNotCrashes) {
    // The second input holds three bytes starting with a NUL byte. Its length is given explicitly
    // because a plain C-string constructor would stop at that first byte. The other inputs are
    // empty text, an unclosed tag, two top-level elements, and 100000 '<' characters.
    for (const std::string& text :
         {std::string(), std::string("\0\xff<", 3), std::string("<storyboard"),
          std::string("<a/><b/>"), std::string(100000, '<')}) {
        auto result = UIStoryboard::storyboardWithXML(text, "Odd.storyboard", nullptr);
        EXPECT_FALSE(result.storyboard);
        ASSERT_TRUE(result.error);
        // Only the file name prefix is checked, because the line number differs from one input to
        // the next.
        EXPECT_THAT(result.error->localizedDescription(), StartsWith("Odd.storyboard:"));
    }
}

// The loop opens views v0 to v64, 65 in all, so v64 is the first view past a depth of 64 and is
// the one named in the error.
TEST(StoryboardErrors, ViewsNestedTooDeepAreRefused) {
    std::string views;
    for (int i = 0; i < 65; ++i) {
        views += "<view id=\"v" + std::to_string(i) + "\">";
    }
    for (int i = 0; i < 65; ++i) {
        views += "</view>";
    }
    auto result = UIStoryboard::storyboardWithXML(
        "<storyboard><scene identifier=\"s\">" + views + "</scene></storyboard>", "Deep.storyboard",
        nullptr);
    ASSERT_TRUE(result.error);
    EXPECT_THAT(result.error->localizedDescription(),
                HasSubstr("<view id=\"v64\">: views nested more than 64 deep"));
}

}  // namespace
