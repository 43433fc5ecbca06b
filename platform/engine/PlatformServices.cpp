/*
 * Keeps one process-wide table in a function-local static, built on first use; installing a table
 * replaces every entry together.
 */
#include "platform/engine/PlatformServices.h"

#include <utility>

namespace engine {

namespace {
PlatformServices& Table() {
  static PlatformServices table;
  return table;
}
}  // namespace

const PlatformServices& Services() { return Table(); }
void SetServices(PlatformServices services) { Table() = std::move(services); }

}  // namespace engine
