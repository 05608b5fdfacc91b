// Text listing of object trees (the `--dump` inspector): every object with its state and
// transform, and every component with every serialized field value.
#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// One object per line, indented by depth:
//     object "Root" active=true tag="Untagged" layer=0
//       transform position=[0.0,0.0,0.0] rotation=[0.0,0.0,0.0] scale=[1.0,1.0,1.0]
//       component SelfRecycle enabled=true
//         timeExist = 2.5
//         posList = ["Root/A","Root/B"]
//       object "Child" ...
// Field values are JSON; references are paths from the dumped root ("/"-prefixed world paths
// for objects outside it, null for none).
std::string DumpTree(const GameObject& root);
// Several roots of one file: references between them are written as paths inside the file.
std::string DumpTrees(const std::vector<const GameObject*>& roots);

// Loads a scene or template file and prints its tree to `out` (exit code 0), or the load
// errors to `err` (exit code 1). Works without a world: a scratch one is made if needed.
int DumpFile(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace engine
