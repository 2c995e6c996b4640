// Formatted fields: every picture the screens use, rounding, overflow, and
// text fields cut at a two-byte character.
#include "ui/screens/formatted_fields.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "text/codec.h"

namespace bestiaron {
namespace {

struct Case {
  const char* picture;
  std::vector<std::variant<double, std::string>> items;  // texts as UTF-8, converted below
  const char* shown;                                     // UTF-8
};

// The items with their texts in Shift-JIS, which `texts` keeps.
std::vector<PictureItem> toSjis(const Case& c, std::vector<std::string>& texts) {
  texts.reserve(c.items.size());
  std::vector<PictureItem> items;
  for (const auto& item : c.items) {
    if (const auto* text = std::get_if<std::string>(&item))
      items.emplace_back(texts.emplace_back(sjis::lit(*text)));
    else
      items.emplace_back(std::get<double>(item));
  }
  return items;
}

TEST(Picture, FormatsEveryPictureOfTheScreens) {
  using S = std::string;
  const Case cases[] = {
      // Numbers: right-aligned, halves away from zero, the sign in the field.
      {"###", {12.0}, " 12"},
      {"###", {2.5}, "  3"},
      {"###", {-2.5}, " -3"},
      {"###", {2.49}, "  2"},
      {"###", {-0.4}, "  0"},
      {"###", {999.0}, "999"},
      {"###", {-99.0}, "-99"},
      // A number that does not fit is written whole after "%".
      {"###", {1000.0}, "%1000"},
      {"###", {999.5}, "%1000"},
      {"###", {-100.0}, "%-100"},
      // Either side of 10^18, where the digits stop coming from a 64-bit
      // integer and come from printf.
      {"###", {999999999999999872.0}, "%999999999999999872"},
      {"###", {-1e18}, "%-1000000000000000000"},
      {"###", {1e19}, "%10000000000000000000"},
      {"###%", {75.0}, " 75%"},
      {"###%", {1234.0}, "%1234%"},
      {"##/##", {3.0, 12.0}, " 3/12"},
      {"##/##", {-1.0, 100.0}, "-1/%100"},
      {"ID. ## :", {8.0}, "ID.  8 :"},
      {"ID. ## :", {99.0}, "ID. 99 :"},
      // Texts: padded, or cut at the field's width.
      {"& &", {S("10")}, "10 "},
      {"& &", {S("")}, "   "},
      {"&  &", {S("+1D4")}, "+1D4"},
      {"&  &", {S("+2D10")}, "+2D1"},
      {"& &", {S("ＡＢ")}, "Ａ "},
      {"&  &", {S("ＡＢＣ")}, "ＡＢ"},
      {"&  &", {S("aＢＣ")}, "aＢ "},
      {"&  &", {S("ｱｲｳｴｵ")}, "ｱｲｳｴ"},
      {"&    & &   & &   &", {S("右後脚"), S("01-03"), S("01-02")}, "右後脚 01-03 01-02"},
      {"&    & &   & &   &", {S("頭"), S("19-20"), S("")}, "頭     19-20      "},
      {"##SR ### ### ### &     &", {3.0, 45.0, 30.0, 12.0, S("1D8+1")}, " 3SR  45  30  12 1D8+1  "},
      {"&  &:###%", {S("知覚"), -5.0}, "知覚: -5%"},
      {"&  &:###%", {S("隠密行動"), 10.0}, "隠密: 10%"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts;
    const std::string shown = sjis::toUtf8(formatPicture(c.picture, toSjis(c, texts)));
    EXPECT_EQ(shown, c.shown) << "picture \"" << c.picture << "\"";
  }
}

// A picture is split once and filled again and again: what one filling
// wrote, and the scratch past its end, never shows in the next.
TEST(Picture, FilledAgainShowsOnlyTheNewItems) {
  const Picture weapon("##SR ### ### ### &     &");
  std::string first;
  const std::string longText = sjis::lit("ＡＢＣＤＥＦＧＨ");
  weapon.append(first, {-1e30, 123456789.0, 1e19, -7.0, std::string_view(longText)});
  EXPECT_EQ(first, "%-1000000000000000019884624838656SR %123456789 %10000000000000000000  -7 " +
                       sjis::lit("ＡＢＣ") + " ");
  std::string second;
  weapon.append(second, {3.0, 45.0, 30.0, 12.0, std::string_view("1D8+1")});
  EXPECT_EQ(second, " 3SR  45  30  12 1D8+1  ");
  char buffer[4096];
  const char* end = weapon.write(buffer, {1.0, 2.0, 3.0, 4.0, std::string_view()});
  EXPECT_EQ(std::string_view(buffer, static_cast<std::size_t>(end - buffer)),
            " 1SR   2   3   4" + std::string(8, ' '));
  EXPECT_LE(weapon.room(), sizeof buffer);
}

TEST(Picture, WidthsOfThePicturesInBytes) {
  EXPECT_EQ(
      formatPicture("&    & &   & &   &", {std::string(), std::string(), std::string()}).size(),
      18u);
  EXPECT_EQ(formatPicture("##SR ### ### ### &     &", {0.0, 0.0, 0.0, 0.0, std::string()}).size(),
            24u);
  EXPECT_EQ(formatPicture("&  &:###%", {std::string(), 0.0}).size(), 9u);
  // A cut two-byte character leaves the field its full width.
  EXPECT_EQ(formatPicture("& &", {sjis::lit("ＡＢ")}).size(), 3u);
}

TEST(Picture, ItemsMustMatchTheFields) {
  EXPECT_THROW(formatPicture("###", {}), std::invalid_argument);
  EXPECT_THROW(formatPicture("###", {1.0, 2.0}), std::invalid_argument);
  EXPECT_THROW(formatPicture("###", {std::string("1")}), std::invalid_argument);
  EXPECT_THROW(formatPicture("& &", {1.0}), std::invalid_argument);
  // A lone "&" is no field, and Shift-JIS literals pass through whole.
  EXPECT_EQ(formatPicture("& x", {}), "& x");
  EXPECT_EQ(sjis::toUtf8(formatPicture(sjis::lit("解説：##"), {5.0})), "解説： 5");
}

}  // namespace
}  // namespace bestiaron
