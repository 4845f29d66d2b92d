# The two commands of the README: `make run` and `make test`.
# Each one installs what is missing, configures, builds and then runs.
# A plain `make` only prints the targets: building takes a while, and which
# build is wanted (run, test, package) is for the user to say.

BUILD   ?= build
JOBS    ?= $(shell nproc)
WERROR  := $(if $(CI),ON,OFF)
FILE    ?= data/sample.eml
# The X display numbers the tests' Xvfb servers may take (FIRST-LAST); empty
# keeps the build's setting (110-199 unless configured otherwise).
VELLOX_TEST_DISPLAYS ?=
# cmake's own make prints a line for every folder it enters: noise here.
MAKEFLAGS += --no-print-directory

.PHONY: help deps configure build run test package fuzz bench clean
.DEFAULT_GOAL := help

help:
	@echo "make run [FILE=x.eml]   install what is missing, build, open FILE (data/sample.eml) in the window"
	@echo "make test               install what is missing, build, run every test"
	@echo "                        (VELLOX_TEST_DISPLAYS=FIRST-LAST: the X displays the tests may take)"
	@echo "make package            the .deb and the portable archive in $(BUILD)/, checked by lintian"
	@echo "make build              install what is missing and build only"
	@echo "make fuzz | make bench  the fuzz targets, the benchmarks"
	@echo "make clean              remove the build folders"

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELLOX_WERROR=$(WERROR) \
	  $(if $(VELLOX_TEST_DISPLAYS),-DVELLOX_TEST_DISPLAYS=$(VELLOX_TEST_DISPLAYS)) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# With a display, FILE opens in the window. Without one there is no window to
# show, so the message goes through the batch export into $(BUILD)/run/,
# emptied first: the batch appends, and each run should show its own record.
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
	rm -rf $(BUILD)/run/export.csv $(BUILD)/run/pj $(BUILD)/run/log.txt; \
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

# ctest counts skipped tests but does not say why: the reasons are printed
# after the run, from its log.
test: build
	@cd $(BUILD) && { ctest --output-on-failure -j $(JOBS); status=$$?; \
	  $(CURDIR)/cmake/print-skipped-tests.sh Testing/Temporary/LastTest.log; exit $$status; }

# The .deb (system layout, without the updater) and the portable archive
# (with it), in $(BUILD)/; lintian checks the .deb, and any error or warning
# fails the target.
package: build
	@scripts/install-deps package
	cd $(BUILD) && cpack
	lintian --fail-on error,warning $(BUILD)/vellox_*_amd64.deb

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
