// JavaScript the program links in. SDL's sound (built from its own source, not emscripten's
// port) calls emscripten's autoResumeAudioContext and dynCall, which are linked only when
// something names them: suds_web_link_sdl does.
mergeInto(LibraryManager.library, {
  suds_web_link_sdl__deps: ["$autoResumeAudioContext", "$dynCall"],
  suds_web_link_sdl: function () {},
});
