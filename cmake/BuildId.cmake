# cmake -DOUT_DIR=DIR -DINPUTS=file|file|... -DCONFIG=text -P BuildId.cmake
# The build id: a hash of the headers the loadable modules are compiled against and of the
# compiler and its options, written as two sources: BuildId.cpp for the program (the id it
# expects) and ModuleBuildId.cpp for each module (the id it was built with). A module from a
# build with other headers or options is refused even when its version matches.
set(digest "${CONFIG}")
string(REPLACE "|" ";" INPUTS "${INPUTS}")
foreach(file IN LISTS INPUTS)
  # Names, not paths: the id does not depend on where the checkout is.
  file(SHA256 ${file} sum)
  get_filename_component(name ${file} NAME)
  string(APPEND digest "\n${name}=${sum}")
endforeach()
string(SHA256 id "${digest}")
string(SUBSTRING ${id} 0 32 id)
file(WRITE ${OUT_DIR}/BuildId.cpp.new "// Made by cmake/BuildId.cmake.\n#include \"platform/engine/Modules.h\"\n\nnamespace engine::Modules {\nconst char kBuildId[] = \"${id}\";\n}  // namespace engine::Modules\n")
file(WRITE ${OUT_DIR}/ModuleBuildId.cpp.new "// Made by cmake/BuildId.cmake: the build this module belongs to (Modules::Load checks it).\nextern \"C\" __attribute__((visibility(\"default\"))) const char suds_module_build[] = \"${id}\";\n")
foreach(name BuildId.cpp ModuleBuildId.cpp)
  file(COPY_FILE ${OUT_DIR}/${name}.new ${OUT_DIR}/${name} ONLY_IF_DIFFERENT)
  file(REMOVE ${OUT_DIR}/${name}.new)
endforeach()
