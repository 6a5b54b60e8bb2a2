/*
 * Maps each picker filter kind to a label and a list of patterns. The label keeps '|' between
 * patterns, while the list is split from a ';'-joined string. ChoosePickerFilter turns three
 * caller switches into one kind by a fixed priority.
 */
#include "platform/winsys/picker_filters.h"

#include <sstream>

namespace ziduvo::winsys {

namespace {

// Splits on ';' and drops empty pieces, so "a;;b;" gives {"a", "b"} and an empty string gives no
// patterns.
std::vector<std::string> SplitPatterns(const std::string& joined) {
  std::vector<std::string> patterns;
  std::istringstream in(joined);
  for (std::string pattern; std::getline(in, pattern, ';');)
    if (!pattern.empty()) patterns.push_back(pattern);
  return patterns;
}

}  // namespace

FileFilter PickerFilter(PickerFilterKind kind) {
  switch (kind) {
    case PickerFilterKind::kIso:
      return {"ISO Files (*.iso)", SplitPatterns("*.iso")};
    case PickerFilterKind::kVideo:
      return {"Video Files (*.rmvb|*.rm|*.mpeg|*.mov|*.avi|*.wmv|*.asf|*.mp4|*.flv|*.fla|*.swf|*.m4v|*.3gp|*.dv|"
              "*.3g2|*.m4b|*.mkv|*.mts|*.divx|*.ogm|*.moi|*.vob|*.ajp|*.f4v|*.mqv|*.svi|*.vid|*.tod|*.hdmov|*.mod|"
              "*.mxf|*.lrv|*.mpg)",
              SplitPatterns("*.rmvb;*.rm;*.mpeg;*.mov;*.avi;*.wmv;*.asf;*.mp4;*.flv;*.fla;*.swf;*.m4v;*.3gp;*.dv;"
                            "*.3g2;*.m4b;*.mkv;*.mts;*.divx;*.ogm;*.moi;*.vob;*.ajp;*.f4v;*.mqv;*.svi;*.vid;*.tod;"
                            "*.hdmov;*.mod;*.mxf;*.lrv;*.mpg")};
    case PickerFilterKind::kAudio:
      return {"Audio Files (*.mp3|*.wav|*.ape|*.aiff|*.rps|*.mid|*.midi|*.m4a|*.m4p|*.au|*.ogg|*.wma|*.rm|*.ra|"
              "*.acd|*.amr|*.at3|*.caf|*.dss|*.m4r|*.nra|*.snd)",
              SplitPatterns("*.mp3;*.wav;*.ape;*.aiff;*.rps;*.mid;*.midi;*.m4a;*.m4p;*.au;*.ogg;*.wma;*.rm;*.ra;"
                            "*.acd;*.amr;*.at3;*.caf;*.dss;*.m4r;*.nra;*.snd")};
    case PickerFilterKind::kAll:
      break;
  }
  // Reached by kAll and by any value outside the enumerators, so every kind yields a filter.
  return {"All Files", {"*.*"}};
}

PickerFilterKind ChoosePickerFilter(bool iso, bool video, bool audio) {
  // Earlier switches win: (false, true, true) gives kVideo.
  if (iso) return PickerFilterKind::kIso;
  if (video) return PickerFilterKind::kVideo;
  if (audio) return PickerFilterKind::kAudio;
  return PickerFilterKind::kAll;
}

}  // namespace ziduvo::winsys
