# Installing and packaging: `make install` (PREFIX=/usr/local, DESTDIR honoured) and
# `make package`, which leaves the Debian package in $(BUILD).
PREFIX  ?= /usr/local
DESTDIR ?=

SETUP_TARGETS += $(call setup_for,package,package)

.PHONY: install package

install: build
	@DESTDIR="$(DESTDIR)" $(CMAKE) --install $(BUILD) --prefix "$(PREFIX)"

package: build
	@cd $(BUILD) && cpack -G DEB
