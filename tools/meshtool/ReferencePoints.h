#pragma once
// The console probe's reference points as a text file: one "x y z" a line (three finite numbers
// separated by spaces or tabs); blank lines and lines starting with '#' are skipped.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/MathUtil.h"

namespace meshtool {

// Reads path into points. False with a message naming the file and the line otherwise.
bool ReadReferencePoints(const std::filesystem::path& path, std::vector<engine::Vector3>& points, std::string* error);

}  // namespace meshtool
