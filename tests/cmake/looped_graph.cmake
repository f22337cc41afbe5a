# A library graph with a loop between two libraries, above a sound base and
# below a library that is only above the loop; the links to targets outside
# the graph are ignored.
set(ORU_LIBRARIES "core;gui;script;widgets")
set(ORU_DEPS_core "Threads::Threads")
set(ORU_DEPS_gui "core;$<LINK_ONLY:script>")
set(ORU_DEPS_script "gui;core;PkgConfig::RUBY")
set(ORU_DEPS_widgets "gui")
