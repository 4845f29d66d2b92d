# The two commands of the README: `make run` and `make test`.
# Each one installs what is missing, configures, builds and then runs.

BUILD   ?= build
JOBS    ?= $(shell nproc)
WERROR  := $(if $(CI),ON,OFF)
FILE    ?= data/sample.eml
# cmake's own make prints a line for every folder it enters: noise here.
MAKEFLAGS += --no-print-directory

.PHONY: deps configure build run test package fuzz bench clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELLOX_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# With a display, FILE opens in the window. Without one there is no window to
# show, so the message goes through the batch export into $(BUILD)/run/.
# Only the programs are built; the tests wait for `make test`. The browser
# engine's sandbox cannot run as root (a container, say): it is turned off
# for a root run only, and the run says so.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target vellox vellox-window
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then \
	    echo "make run: running as root, so without the browser sandbox"; \
	    export QTWEBENGINE_DISABLE_SANDBOX=1; \
	  fi; \
	  exec $(BUILD)/vellox "$(FILE)"; \
	fi; \
	echo "make run: no display (DISPLAY and WAYLAND_DISPLAY are not set): exporting $(FILE) instead of opening it"; \
	mkdir -p $(BUILD)/run; \
	$(BUILD)/vellox "$(FILE)" "/exportCSV=$(BUILD)/run/export.csv" \
	  "/exportPJ=$(BUILD)/run/pj" "/exportLOG=$(BUILD)/run/log.txt"; \
	status=$$?; \
	if [ $$status -eq 0 ]; then \
	  echo "CSV: $(BUILD)/run/export.csv  attachments: $(BUILD)/run/pj/  log: $(BUILD)/run/log.txt"; \
	else \
	  echo "vellox exited with status $$status (see README):"; \
	  tr -d '\r' < "$(BUILD)/run/log.txt" 2>/dev/null | grep . | tail -n 1 | cut -f 2-; \
	fi; \
	exit $$status

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The .deb (system layout, without the updater) and the portable archive
# (with it), in $(BUILD)/.
package: build
	cd $(BUILD) && cpack

# Fuzz targets: clang, libFuzzer, ASan and UBSan, in a build tree of their own.
# The fixture messages seed the run (every fuzzer find is kept there as a
# fixture); new inputs go to build-fuzz/corpus.
fuzz:
	@scripts/install-deps fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOX_FUZZ=ON \
	  -DVELLOX_TESTS=OFF -DVELLOX_WINDOW=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_tnef fuzz_msg fuzz_message
	@mkdir -p build-fuzz/corpus build-fuzz/corpus-tnef build-fuzz/corpus-msg
	@echo "run: build-fuzz/tests/fuzz/fuzz_message -max_total_time=600 build-fuzz/corpus tests/fixtures/messages"
	@echo "run: build-fuzz/tests/fuzz/fuzz_tnef -max_total_time=600 build-fuzz/corpus-tnef"
	@echo "run: LSAN_OPTIONS=suppressions=tests/fuzz/libolecf-leaks.supp build-fuzz/tests/fuzz/fuzz_msg -max_total_time=600 build-fuzz/corpus-msg"

# Benchmarks against GMime 3 and Python's email package (not part of `make test`).
# Temporary files go to memory, like the peers' output folders.
BENCH_TMP := $(shell [ -w /dev/shm ] && echo /dev/shm || echo /tmp)
bench:
	@scripts/install-deps bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVELLOX_BENCH=ON -DVELLOX_TESTS=OFF >/dev/null
	@cmake --build build-bench -j $(JOBS) --target vellox vellox-extract
	TMPDIR=$(BENCH_TMP) bench/extract.sh 'build-bench/vellox-extract {msg} {outdir}'
	TMPDIR=$(BENCH_TMP) bench/batch.sh \
	  'build-bench/vellox {msg} /exportCSV={csv} /exportPJ={pjdir} /exportLOG={log}'

clean:
	rm -rf $(BUILD) build-fuzz build-bench build-asan
