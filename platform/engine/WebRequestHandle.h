#pragma once
// The WebRequest handle over a backend's transfer: creating a request, sending it, reading its
// outcome, and the form body it posts. Each transport (libcurl on the desktop, the browser's fetch
// in a page) defines WebRequest::Transfer with the members used here (method, url, body, filePath,
// sent, result, error, status, text, maxFileBytes, Start(), Fail()) and then includes this file,
// once, in that one source.
#include "platform/engine/TextUtil.h"
#include "platform/engine/WebRequest.h"

namespace engine {

std::string WWWForm::Encode() const {
  std::string out;
  for (const auto& [name, value] : fields_) {
    if (!out.empty()) out += '&';
    out += PercentEncode(name);
    out += '=';
    out += PercentEncode(value);
  }
  return out;
}

WebRequest::WebRequest(std::unique_ptr<Transfer> t) : t_(std::move(t)) {}
WebRequest::WebRequest(WebRequest&&) noexcept = default;
WebRequest& WebRequest::operator=(WebRequest&&) noexcept = default;
WebRequest::~WebRequest() = default;

WebRequest WebRequest::Post(std::string url, const WWWForm& form) {
  auto t = std::make_unique<Transfer>();
  t->method = "POST";
  t->url = std::move(url);
  t->body = form.Encode();
  return WebRequest(std::move(t));
}

WebRequest WebRequest::Get(std::string url) {
  auto t = std::make_unique<Transfer>();
  t->method = "GET";
  t->url = std::move(url);
  return WebRequest(std::move(t));
}

WebRequest WebRequest::GetFile(std::string url, std::filesystem::path path) {
  WebRequest r = Get(std::move(url));
  r.t_->filePath = std::move(path);
  return r;
}

WebRequest WebRequest::Failed(std::string url, std::string errorText) {
  WebRequest r = Get(std::move(url));
  r.t_->sent = true;
  r.t_->Fail(Result::ConnectionError, std::move(errorText));
  return r;
}

WaitAwaiter WebRequest::Send() {
  Transfer* t = t_.get();
  if (!t->sent) {
    t->sent = true;
    t->Start();
  }
  return WaitUntil([t] { return t->result != Result::InProgress; });
}

bool WebRequest::IsDone() const { return t_->result != Result::InProgress; }
WebRequest::Result WebRequest::result() const { return t_->result; }
const std::string& WebRequest::error() const { return t_->error; }
long WebRequest::responseCode() const { return t_->status; }
const std::string& WebRequest::text() const { return t_->text; }
const std::string& WebRequest::url() const { return t_->url; }
const std::string& WebRequest::method() const { return t_->method; }

void WebRequest::SetMaxFileBytes(std::size_t bytes) { t_->maxFileBytes = bytes; }

}  // namespace engine
