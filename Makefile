# make run   set up (Debian packages), build, and play (a short headless demo without a display)
# make test  set up, build, and run the whole suite
# make bench set up, build, and run the benchmarks
# make server set up, build, and run the local product server on 127.0.0.1:$(PORT) with the sample data
# make sanitize  the whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer (clang)
# make fuzz      build the libFuzzer targets in the same build and run each for FUZZ_SECONDS
# make lookbook  screenshots of fixed moments at three screen shapes in $(BUILD)/lookbook/ (index.html)
# make report    the bot policies play REPORT_SECONDS of game time each; writes and prints build/report/report.html
# make install PREFIX=DIR  install the game, its tools and data under DIR (default /usr/local)
# make deb       build the Debian packages (suds, suds-studio-tools) into $(BUILD)/package/
# make package-test  lintian on both, then install them in a clean Debian 12 root and run them (root or sudo)
# make web       build the game for the web into $(WEB_BUILD)/ with Debian's emscripten
# make web-test  check the web build in Debian's chromium (headless, Playwright)
# make web-run   serve the web build on 127.0.0.1:$(WEB_PORT) for a person to play
# The same configurations as CMake presets: cmake --preset release|debug|sanitize|fuzz
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= $(SANITIZE_BUILD)
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
PORT ?= 8080
REPORT_SECONDS ?= 600
PREFIX ?= /usr/local
WEB_BUILD ?= build-web
WEB_PORT ?= 8000

.PHONY: all deps configure build run test bench server report lookbook sanitize fuzz install deb package-test web web-test web-run web-node-modules clean
all: build

deps:
	@bash tools/setup-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  ./$(BUILD)/suds $(ARGS); \
	else \
	  echo "No display found: running a 20-second headless demo instead (see $(BUILD)/demo-trace.jsonl)."; \
	  ./$(BUILD)/suds --headless --autoplay --seconds 20 --trace $(BUILD)/demo-trace.jsonl --summary $(ARGS); \
	fi

test: build
	@bash tools/run-tests.sh $(BUILD) $(JOBS)

bench: build
	@bash tools/run-benchmarks.sh $(BUILD)

server: build
	@./$(BUILD)/suds-product-server --host 127.0.0.1 --port $(PORT) $(ARGS)

lookbook: build
	@bash tools/lookbook/make-lookbook.sh $(BUILD)

report: build
	@bash tools/report/make-report.sh $(BUILD) $(REPORT_SECONDS)

# The suite under the sanitizers and the fuzz targets come from one clang build with ASan, UBSan and
# libFuzzer's coverage: after `make sanitize`, `make fuzz` only runs the fuzzers.
sanitized-configure = @cmake -S . -B $(1) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUDS_SANITIZE=ON -DSUDS_FUZZ=ON \
	  -DCMAKE_CXX_COMPILER=clang++ >/dev/null

sanitize:
	@bash tools/setup-deps.sh fuzz
	$(call sanitized-configure,$(SANITIZE_BUILD))
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@bash tools/run-sanitized-tests.sh $(SANITIZE_BUILD) $(JOBS)

fuzz:
	@bash tools/setup-deps.sh fuzz
	$(call sanitized-configure,$(FUZZ_BUILD))
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@bash tools/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS)

install: build
	@cmake --install $(BUILD) --prefix "$(PREFIX)"

deb: build
	@rm -f $(BUILD)/package/*.deb
	@cd $(BUILD) && cpack -G DEB -B package >/dev/null
	@ls $(BUILD)/package/*.deb

package-test: deb
	@bash tools/setup-deps.sh package
	@$(if $(filter 0,$(shell id -u)),,sudo) bash tools/package-test.sh $(BUILD)/package

web:
	@bash tools/setup-deps.sh web
	@JOBS=$(JOBS) bash tools/web/build-web.sh $(WEB_BUILD)

web-node-modules:
	@cd tools/web && [ -d node_modules/playwright-core ] || npm ci --no-audit --no-fund --loglevel=error

web-test: web build web-node-modules
	@SUDS_WEB_DIR=$(WEB_BUILD) SUDS_EXE=$(BUILD)/suds node --test tools/web/web-test.mjs

web-run: web
	@node tools/web/serve.mjs $(WEB_BUILD) $(WEB_PORT)

clean:
	rm -rf $(BUILD) $(sort $(SANITIZE_BUILD) $(FUZZ_BUILD)) $(WEB_BUILD)
