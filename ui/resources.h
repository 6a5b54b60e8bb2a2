#pragma once
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

// The resources linked into the executable, found by type and numeric id. The skin package is
// ("ZIPRES", 101).
namespace ziduvo::ui {

inline constexpr std::string_view kSkinResourceType = "ZIPRES";
inline constexpr int kSkinResourceId = 101;

// The bytes of the resource, or nothing when the executable has no such resource.
std::optional<std::span<const std::byte>> FindResource(std::string_view type, int id);

}  // namespace ziduvo::ui
