/*
 * Picks one of three splash layouts from the screen size, the Unicode flag and the style, and
 * returns the row of each text plus where the picture or frame goes, without drawing anything. The
 * picture layout needs Unicode, at least 26 by 18 cells and the Sheep style. Otherwise the framed
 * layout is used when 11 rows and the box fit. Otherwise a small stack of text is used. Every
 * layout shows the name, the by line, a version line and a key prompt, on rows counted from a
 * vertically centred top row.
 */
#include "screens/splash_layout.h"

#include <algorithm>
#include <cmath>

#include "product.h"
#include "screens/splash_picture.h"
#include "text/utf8.h"
#include "text/width.h"

namespace kelvo {
namespace {

std::string by_line() { return std::string("by ") + kMakerName; }

}  // namespace

std::string splash_version_line(const GlyphSet& glyphs) {
    std::string line = std::string(kShortVersion) + " alpha   ";
    append_utf8(line, glyphs.middle_dot);
    line += "   built ";
    line += kBuildDate;
    return line;
}

SplashPlan plan_splash(int width, int height, const GlyphSet& glyphs, bool unicode, SplashStyle style) {
    SplashPlan plan;
    const std::string version = splash_version_line(glyphs);
    if (unicode && width >= 26 && height >= 18 && style == SplashStyle::Sheep) {
        // The picture block is 18 rows tall: the picture takes rows y to y+7 and the texts sit at
        // y+11 to y+17. For example, a height of 24 gives y = 3, which puts the prompt on row 20.
        const int y = (height - 18) / 2;
        // Centres the 22-cell picture with a slight leftward bias and clamps it at 0. Width 80
        // gives round(30.02) = 30, so the picture covers columns 30 to 51; width 26 gives 3.
        const int column = std::max(static_cast<int>(std::lround(width / 2.0 - 9.98)), 0);
        plan.kind = SplashKind::Picture;
        plan.picture = SplashRect{column, y, kSplashPictureWidth, kSplashPictureHeight};
        plan.texts = {{y + 11, kProductName, StyleRole::SplashName},
                      {y + 12, by_line(), StyleRole::SplashByline},
                      {y + 14, version, StyleRole::Dim},
                      {y + 17, "press any key to continue", StyleRole::Dim}};
        return plan;
    }
    // The box is the wider of the version line and the by line, at least 5 cells, plus 10 cells of
    // margin. A 30-cell version line gives a 40-cell box.
    const int box_width =
        std::max(static_cast<int>(std::max(text_width(version), text_width(by_line()))), 5) + 10;
    // The frame is 8 rows, but the prompt sits two rows below it at y+10, so the block needs 11
    // rows.
    if (height >= 11 && box_width <= width) {
        const int y = (height - 11) / 2;
        plan.kind = SplashKind::Boxed;
        plan.box = SplashRect{(width - box_width) / 2, y, box_width, 8};
        plan.texts = {{y + 2, kProductName, StyleRole::SplashName},
                      {y + 3, by_line(), StyleRole::SplashByline},
                      {y + 5, version, StyleRole::Dim},
                      {y + 10, "press any key to continue", StyleRole::Dim}};
        return plan;
    }
    // The small stack drops the build date from the version line. A height of 10 gives y = 3,
    // which puts the texts on rows 3, 4, 5 and 7.
    const int y = std::max(height - 4, 0) / 2;
    plan.kind = SplashKind::Small;
    plan.texts = {{y, kProductName, StyleRole::SplashName},
                  {y + 1, by_line(), StyleRole::SplashByline},
                  {y + 2, std::string(kShortVersion) + " alpha", StyleRole::Dim},
                  {y + 4, "press any key", StyleRole::Dim}};
    return plan;
}

}  // namespace kelvo
