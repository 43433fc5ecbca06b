#pragma once
// The page's durable writes (saves, settings, reminders) are kept in the browser's storage.
namespace web {

// From now on a durable write is queued, and its outcome comes once the persistent folder's copy
// in IndexedDB (mounted by platform/web/pre.js) holds it; a copy the browser refuses fails it.
// Call before the first write.
void KeepDurableWritesInBrowser();

}  // namespace web
