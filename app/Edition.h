#pragma once
// The edition switch. Only the main window's sources include this header;
// the build compiles them once per edition.

#ifndef ZULEN_CONFIGURATOR_EDITION
#error "ZULEN_CONFIGURATOR_EDITION must be defined by the build"
#endif

inline constexpr bool ConfiguratorEdition = ZULEN_CONFIGURATOR_EDITION != 0;
