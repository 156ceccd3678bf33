# What every target of the program's own shares, whichever folder defines it.

# The warnings we build with, and on MSVC UTF-8 source text: the messages are Russian.
function(kinetra_compile_options target)
    target_compile_options(${target} PRIVATE
        $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic>
        $<$<CXX_COMPILER_ID:MSVC>:/W4 /utf-8>)
endfunction()

# A program of the application folder: built straight into its bin/, whatever the
# configuration, so the folder runs from the build tree as it does installed.
function(kinetra_stage_program target)
    kinetra_compile_options(${target})
    set(bin_dir "${KINETRA_STAGE_DIR}/bin")
    set_target_properties(${target} PROPERTIES
        RUNTIME_OUTPUT_DIRECTORY "${bin_dir}"
        RUNTIME_OUTPUT_DIRECTORY_DEBUG "${bin_dir}"
        RUNTIME_OUTPUT_DIRECTORY_RELEASE "${bin_dir}"
        RUNTIME_OUTPUT_DIRECTORY_RELWITHDEBINFO "${bin_dir}")
endfunction()
