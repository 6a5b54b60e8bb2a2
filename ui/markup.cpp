/*
 * Turns a markup string into a flat list of runs, then draws them on a single line with Pango and
 * cairo. ParseMarkup keeps a stack of font numbers and the current link number, and merges
 * neighbouring text that shares both. DrawMarkup first measures every run to get the line's width
 * and height, aligns the line within the bounds, then draws each run clipped to the bounds. If
 * asked, it also records one rectangle per link.
 */
#include "ui/markup.h"

#include <pango/pangocairo.h>

#include <sstream>

#include "ui/fonts.h"
#include "ui/image_cache.h"
#include "ui/text_painter.h"

namespace ziduvo::ui {

namespace {

struct Tag {
  bool closing = false;
  char name = 0;
  std::vector<std::string> args;
  size_t length = 0;  // characters from the opening bracket through the closing one
};

// Reads a tag at `text[0]` ('{' or '<'); nothing when it is not one we know.
std::optional<Tag> ReadTag(std::string_view text) {
  // The tag ends at the first matching closing bracket, so '{' looks only for '}'. Without one,
  // the bracket stays plain text.
  char close = text[0] == '{' ? '}' : '>';
  size_t end = text.find(close);
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view body = text.substr(1, end - 1);
  Tag tag;
  tag.length = end + 1;
  if (body.starts_with('/')) {
    tag.closing = true;
    body.remove_prefix(1);
  }
  if (body.empty()) return std::nullopt;
  tag.name = body[0];
  // A name is one character followed by a space or by the end: "{fx 1}" is not a tag.
  if (body.size() > 1 && body[1] != ' ') return std::nullopt;
  std::istringstream words{std::string(body.substr(1))};
  for (std::string word; words >> word;) tag.args.push_back(word);
  // Only f, x, i and a are known. Their argument counts and integers are checked here, and
  // ParseMarkup relies on that when it dereferences ParseInt. The image name itself is not
  // checked.
  switch (tag.name) {
    case 'f':
      if (tag.closing) return tag.args.empty() ? std::optional(tag) : std::nullopt;
      return tag.args.size() == 1 && ParseInt(tag.args[0]) ? std::optional(tag) : std::nullopt;
    case 'x':
      return !tag.closing && tag.args.size() == 1 && ParseInt(tag.args[0]) ? std::optional(tag) : std::nullopt;
    case 'i':
      if (tag.closing || tag.args.empty() || tag.args.size() > 3) return std::nullopt;
      for (size_t i = 1; i < tag.args.size(); ++i)
        if (!ParseInt(tag.args[i])) return std::nullopt;
      return tag;
    case 'a':
      // Links accept any arguments, opening or closing.
      return tag;
    default:
      return std::nullopt;
  }
}

}  // namespace

std::vector<MarkupRun> ParseMarkup(std::string_view text) {
  std::vector<MarkupRun> runs;
  std::vector<int> fonts;
  int link = -1, links = 0;
  auto currentFont = [&] { return fonts.empty() ? -1 : fonts.back(); };
  auto appendText = [&](std::string_view piece) {
    if (!runs.empty() && runs.back().kind == MarkupRun::Kind::kText && runs.back().font == currentFont() &&
        runs.back().link == link) {
      runs.back().text += piece;
      return;
    }
    MarkupRun run;
    run.text = std::string(piece);
    run.font = currentFont();
    run.link = link;
    runs.push_back(std::move(run));
  };
  size_t i = 0;
  while (i < text.size()) {
    std::optional<Tag> tag;
    if (text[i] == '{' || text[i] == '<') tag = ReadTag(text.substr(i));
    if (!tag) {
      // The search starts past i, so a bracket that formed no tag goes out as text: "a<b" ends as
      // the single run "a<b" after merging.
      size_t next = text.find_first_of("{<", i + 1);
      if (next == std::string_view::npos) next = text.size();
      appendText(text.substr(i, next - i));
      i = next;
      continue;
    }
    i += tag->length;
    MarkupRun run;
    // Set before the switch, so spaces and images inside a link carry that link's number.
    run.link = link;
    switch (tag->name) {
      case 'f':
        if (tag->closing) {
          // A surplus {/f} is ignored, and fonts left open last to the end.
          if (!fonts.empty()) fonts.pop_back();
        } else {
          fonts.push_back(*ParseInt(tag->args[0]));
        }
        break;
      case 'x':
        run.kind = MarkupRun::Kind::kSpace;
        run.space = std::max(0, *ParseInt(tag->args[0]));
        runs.push_back(run);
        break;
      case 'i':
        run.kind = MarkupRun::Kind::kImage;
        run.image = tag->args[0];
        if (tag->args.size() > 1) run.frames = std::max(1, *ParseInt(tag->args[1]));
        // Example: {i a.png 4 9} gives four frames and frame 3.
        if (tag->args.size() > 2) run.frame = std::clamp(*ParseInt(tag->args[2]), 0, run.frames - 1);
        runs.push_back(run);
        break;
      case 'a':
        // Each opening takes a fresh number, so links are numbered in order. A nested opening
        // replaces the current link, and any closing leaves link mode.
        link = tag->closing ? -1 : links++;
        break;
    }
  }
  return runs;
}

namespace {

struct PlacedRun {
  const MarkupRun* run = nullptr;
  PangoLayout* layout = nullptr;
  std::shared_ptr<const Image> image;
  int width = 0, height = 0;
};

}  // namespace

void DrawMarkup(cairo_t* cr, const std::vector<MarkupRun>& runs, const Rect& bounds, const MarkupStyle& style,
                std::vector<Rect>* linkRects) {
  std::vector<PlacedRun> placed;
  int lineWidth = 0, lineHeight = 0;
  for (const MarkupRun& run : runs) {
    PlacedRun p;
    p.run = &run;
    if (run.kind == MarkupRun::Kind::kText) {
      int font = run.font >= 0 ? run.font : style.baseFont;
      const FontSpec& spec = style.fonts->Get(font);
      // Text inside a link is underlined whatever its font.
      p.layout = MakeTextLayout(cr, style.fonts->Description(font), spec.underline || run.link >= 0, run.text, 0,
                                kTextSingleLine);
      pango_layout_get_pixel_size(p.layout, &p.width, &p.height);
    } else if (run.kind == MarkupRun::Kind::kSpace) {
      p.width = run.space;
    } else if (style.image && (p.image = style.image(run.image))) {
      // An image is a strip of equal frames: 64 pixels wide with 4 frames gives runs 16 wide.
      p.width = p.image->Width() / run.frames;
      p.height = p.image->Height();
    }
    lineWidth += p.width;
    lineHeight = std::max(lineHeight, p.height);
    placed.push_back(std::move(p));
  }
  int x = bounds.left;
  // The offset goes negative when the line is wider than the bounds, and the clip below cuts what
  // overflows.
  if (style.flags & kTextCenter) x += (bounds.Width() - lineWidth) / 2;
  else if (style.flags & kTextRight) x += bounds.Width() - lineWidth;
  int top = bounds.top;
  if (style.flags & kTextVCenter) top += (bounds.Height() - lineHeight) / 2;
  else if (style.flags & kTextBottom) top += bounds.Height() - lineHeight;

  cairo_save(cr);
  cairo_rectangle(cr, bounds.left, bounds.top, bounds.Width(), bounds.Height());
  cairo_clip(cr);
  for (PlacedRun& p : placed) {
    int y = top + (lineHeight - p.height) / 2;
    if (p.layout) {
      SetSourceColor(cr, p.run->link >= 0 ? style.linkColor : style.color);
      cairo_move_to(cr, x, y);
      pango_cairo_show_layout(cr, p.layout);
      // Each layout made in the measuring pass is freed here after it is drawn.
      g_object_unref(p.layout);
    } else if (p.image) {
      Rect source{p.width * p.run->frame, 0, p.width * (p.run->frame + 1), p.height};
      cairo_save(cr);
      // Shifting the surface by the frame's left edge lines that frame up with x. Frame 2 of
      // 16-pixel frames puts the surface at x-32, so its pixels 32 to 48 fill x to x+16.
      cairo_set_source_surface(cr, p.image->Surface(), x - source.left, y);
      cairo_rectangle(cr, x, y, p.width, p.height);
      cairo_fill(cr);
      cairo_restore(cr);
    }
    if (linkRects && p.run->link >= 0) {
      if (static_cast<int>(linkRects->size()) <= p.run->link) linkRects->resize(p.run->link + 1);
      Rect& r = (*linkRects)[p.run->link];
      Rect piece{x, top, x + p.width, top + lineHeight};
      // The pieces of one link merge horizontally and span the line's height: pieces at 10–40 and
      // 40–70 give 10–70.
      r = r.IsEmpty() ? piece : Rect{std::min(r.left, piece.left), piece.top, std::max(r.right, piece.right), piece.bottom};
    }
    x += p.width;
  }
  cairo_restore(cr);
}

}  // namespace ziduvo::ui
