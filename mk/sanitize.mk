# The unit and in-process tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a build of their own. `make test` runs it after the main suite; `make sanitize` runs it alone.
SANITIZE_BUILD   ?= build-asan
SANITIZE_FLAGS   ?= -O1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
# Left to the main suite: valgrind (it cannot run a sanitized binary) and the 4 GiB listing (its
# run time, not its checks, grows under the sanitizers). Memory figures are not compared here.
SANITIZE_EXCLUDE ?= Sparse|Valgrind
# A sanitizer finding ends a child with a status no run of the program has, and all of them stop
# at the first finding.
SANITIZE_ENV     ?= ASAN_OPTIONS=detect_leaks=1:exitcode=86:abort_on_error=0:strict_string_checks=1 \
                    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=87

EXTRA_TESTS += sanitize

SETUP_TARGETS += $(call setup_for,sanitize sanitize-build,test)

.PHONY: sanitize sanitize-build

sanitize-build: setup
	@$(CMAKE) -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" >/dev/null
	@$(CMAKE) --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize: sanitize-build
	@echo "sanitize: the tests under AddressSanitizer and UndefinedBehaviorSanitizer"
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS) -E '$(SANITIZE_EXCLUDE)'
