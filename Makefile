# The two commands of the README: `make run` and `make test`.
# Each one installs what is missing, configures, builds and then runs.

BUILD   ?= build
JOBS    ?= $(shell nproc)
WERROR  := $(if $(CI),ON,OFF)
FILE    ?= data/sample.eml

.PHONY: deps configure build run test fuzz clean

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DVELLOX_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# No window yet: the sample goes through the batch export into $(BUILD)/run/.
run: build
	@mkdir -p $(BUILD)/run
	@$(BUILD)/vellox "$(FILE)" "/exportCSV=$(BUILD)/run/export.csv" \
	  "/exportPJ=$(BUILD)/run/pj" "/exportLOG=$(BUILD)/run/log.txt"; \
	  status=$$?; \
	  echo "CSV: $(BUILD)/run/export.csv  attachments: $(BUILD)/run/pj/  log: $(BUILD)/run/log.txt"; \
	  exit $$status

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Fuzz targets: clang, libFuzzer, ASan and UBSan, in a build tree of their own.
fuzz: deps
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELLOX_FUZZ=ON \
	  -DVELLOX_TESTS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz_message
	@echo "run: build-fuzz/tests/fuzz/fuzz_message -max_total_time=600 build-fuzz/corpus tests/fuzz/seeds"

clean:
	rm -rf $(BUILD) build-fuzz
