# The walkthrough page on the browser build's own site, at walkthrough/index.html beside the game's page,
# where the hint opens it. The page is made by a desktop build (its `walkthrough` target plays the solution
# path; `make web` runs it first), since the browser build has no driver to play it with.
set(BG_WEB_WALKTHROUGH_DIR "${CMAKE_SOURCE_DIR}/build/release/app/walkthrough" CACHE PATH
    "Folder of the walkthrough page made by a desktop build")
if(NOT EXISTS ${BG_WEB_WALKTHROUGH_DIR}/index.html)
  message(FATAL_ERROR "No walkthrough page in ${BG_WEB_WALKTHROUGH_DIR}: build a desktop build's walkthrough "
                      "target first (make web does), or set BG_WEB_WALKTHROUGH_DIR")
endif()
file(GLOB BG_WEB_WALKTHROUGH_FILES CONFIGURE_DEPENDS ${BG_WEB_WALKTHROUGH_DIR}/*.html ${BG_WEB_WALKTHROUGH_DIR}/*.css
     ${BG_WEB_WALKTHROUGH_DIR}/pictures/*)
add_custom_command(
  OUTPUT ${BG_WEB_SITE}/walkthrough/index.html
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${BG_WEB_SITE}/walkthrough
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BG_WEB_WALKTHROUGH_DIR} ${BG_WEB_SITE}/walkthrough
  DEPENDS ${BG_WEB_WALKTHROUGH_FILES}
  COMMENT "Copying the walkthrough page into the site"
  VERBATIM)
add_custom_target(web_walkthrough ALL DEPENDS ${BG_WEB_SITE}/walkthrough/index.html)
