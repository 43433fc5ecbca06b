# make run   set up (Debian packages), build, and play (a short headless demo without a display)
# make test  set up, build, and run the whole suite
# make bench set up, build, and run the benchmarks
# make server set up, build, and run the local product server on 127.0.0.1:$(PORT) with the sample data
BUILD ?= build
JOBS ?= $(shell nproc)
PORT ?= 8080

.PHONY: all deps configure build run test bench server clean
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
	  ./$(BUILD)/suds --headless --autoplay --seconds 20 --trace $(BUILD)/demo-trace.jsonl $(ARGS); \
	fi

test: build
	@bash tools/run-tests.sh $(BUILD) $(JOBS)

bench: build
	@bash tools/run-benchmarks.sh $(BUILD)

server: build
	@./$(BUILD)/suds-product-server --host 127.0.0.1 --port $(PORT) $(ARGS)

clean:
	rm -rf $(BUILD)
