# Runs BUILDDB on one source picture: BUILDDB reads corner2.png from and writes
# StackDataBeta.bfpack into its current folder, so each picture gets a folder of its own. The
# engine runs with a private store and no display, so building never touches the user's settings.
#   cmake -DENGINE=<ostrel> -DSOURCE=<png> -DWORK=<folder> -DOUTPUT=<bfpack> -P build_stack_data.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config)
file(COPY_FILE ${SOURCE} ${WORK}/corner2.png)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY XDG_CONFIG_HOME=${WORK}/config
          ${ENGINE} BUILDDB
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result
  ERROR_VARIABLE errors
  TIMEOUT 60)
if(NOT EXISTS ${WORK}/StackDataBeta.bfpack)
  message(FATAL_ERROR "BUILDDB made no data file from ${SOURCE} (${result}): ${errors}")
endif()
file(COPY_FILE ${WORK}/StackDataBeta.bfpack ${OUTPUT})
