// The http module (http.so): libcurl's entry points for WebRequest, which loads it with the first
// transfer. Linking libcurl here instead of in the program keeps its library tree out of every run
// that never goes online.
#include "platform/engine/HttpModule.h"

extern "C" __attribute__((visibility("default"))) const engine::HttpModule suds_module;
const engine::HttpModule suds_module{
    SUDS_VERSION,       curl_global_init,     curl_multi_init,   curl_multi_add_handle, curl_multi_remove_handle,
    curl_multi_perform, curl_multi_info_read, curl_multi_poll,   curl_easy_init,        curl_easy_cleanup,
    curl_easy_setopt,   curl_easy_getinfo,    curl_easy_strerror};
