#pragma once
// libcurl is reached through the http module (platform/http, http.so; see Modules.h): a run that
// sends no web request never maps libcurl and the TLS, name-lookup and compression libraries
// under it. The module hands over libcurl's own entry points; WebRequest calls them from here.
#include <curl/curl.h>

namespace engine {

struct HttpModule {
  const char* version;  // SUDS_VERSION of the build (Modules::Load checks it)
  decltype(&curl_global_init) global_init;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_strerror) easy_strerror;
};

}  // namespace engine
