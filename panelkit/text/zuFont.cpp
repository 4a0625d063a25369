/*
 * Measures strings by adding up what the derived font answers for each character. Every public
 * pair of overloads forwards to one template, so 8-bit and 16-bit text follow the same rules.
 * Alignment builds on the widest line, which in turn builds on the width of single lines.
 */
#include "panelkit/text/zuFont.h"

namespace Tovi {
namespace Gui {

ZU_IMPLEMENT_CLASS(zuFont)

template <class Char> int zuFont::triangleCount(const Char* text) const {
    int n = 0;
    // codeOf keeps bytes from 0x80 on positive where char is signed: 0xF6 is asked for as 246.
    if (text)
        for (; *text; ++text) n += getCharTriangleCount(codeOf(*text));
    return n;
}

template <class Char> float zuFont::stringWidth(const Char* text) const {
    float w = 0;
    if (text)
        for (; *text; ++text) w += getCharWidth(codeOf(*text));
    return w;
}

template <class Char> float zuFont::lineWidth(const Char* text, const Char** end) const {
    float w = 0;
    // The line feed itself is not measured, and end is left pointing at it so that the caller can
    // step over it.
    if (text)
        for (; *text && codeOf(*text) != 10; ++text) w += getCharWidth(codeOf(*text));
    if (end) *end = text;
    return w;
}

template <class Char> float zuFont::maxLineWidth(const Char* text) const {
    float widest = 0;
    if (!text) return 0;
    while (*text) {
        const Char* end = nullptr;
        float w = lineWidth(text, &end);
        if (w > widest) widest = w;
        // Steps past a line feed but stays on a terminator, which ends the loop. In "ab\n" the
        // step lands on the terminator, so no empty last line is measured.
        text = *end ? end + 1 : end;
    }
    return widest;
}

template <class Char> float zuFont::lineOffset(const Char* line, ZU_HORIZONTAL_ALIGNMENT alignment) const {
    if (alignment == ZU_HORIZONTAL_ALIGNMENT_LEFT) return 0;
    // The line itself is among those compared, so the difference is never negative. A line of 60
    // under a widest of 100 moves 40 for right alignment, 20 for centred.
    const float d = maxLineWidth(line) - lineWidth<Char>(line, nullptr);
    return alignment == ZU_HORIZONTAL_ALIGNMENT_RIGHT ? d : d * 0.5f;
}

int zuFont::getTriangleCount(const char* text) const { return triangleCount(text); }
int zuFont::getTriangleCount(const unsigned short* text) const { return triangleCount(text); }
float zuFont::getStringWidth(const char* text) const { return stringWidth(text); }
float zuFont::getStringWidth(const unsigned short* text) const { return stringWidth(text); }
float zuFont::getLineWidth(const char* text, const char** end) const { return lineWidth(text, end); }
float zuFont::getLineWidth(const unsigned short* text, const unsigned short** end) const {
    return lineWidth(text, end);
}
float zuFont::getMultiLineStringMaxWidth(const char* text) const { return maxLineWidth(text); }
float zuFont::getMultiLineStringMaxWidth(const unsigned short* text) const { return maxLineWidth(text); }
float zuFont::getLineHorizontalOffset(const char* line, ZU_HORIZONTAL_ALIGNMENT alignment) const {
    return lineOffset(line, alignment);
}
float zuFont::getLineHorizontalOffset(const unsigned short* line, ZU_HORIZONTAL_ALIGNMENT alignment) const {
    return lineOffset(line, alignment);
}

unsigned zuFont::getStringLength(const unsigned short* text) {
    unsigned n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}

void zuFont::truncate(char* destination, const unsigned short* source) {
    if (!destination || !source) return;
    // Compared before narrowing, since a bare cast would turn 0x0141 into 'A'.
    for (; *source; ++source) *destination++ = *source <= 0xFF ? static_cast<char>(*source) : '?';
    *destination = 0;
}

} // namespace Gui
} // namespace Tovi
