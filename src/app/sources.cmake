target_sources(roulette_client PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ControlState.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlaceholderTable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RouletteApp.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utils.cpp
)
