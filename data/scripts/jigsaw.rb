# The picture after a won level. A solved picture joins the gallery; a click
# on it (or Skip, while it is not solved, or Escape) goes back to the screen
# the level was started from: the story path, or the replay of won levels.

def jigsaw_load
  screen_loaded("jigsaw")
  $jigsaw_done = false
  picture = context_get("jigsaw_image")
  picture = "data/gfx/backgrounds/walps/04_wp_x1280b.jpg" if picture.empty?
  log("jigsaw #{picture} 6 5")
  music_play_nl("data/music/jigsaw.ogg")
end

def jigsaw_after_win
  return if $jigsaw_done
  $jigsaw_done = true
  log("solved")
  sound_play("jig_win.ogg")
  name = context_get("jigsaw_image")[/e\d_\d/]
  unless name.nil?
    solved = seluser_get_option("gallery").split(",")
    seluser_set_option("gallery", (solved + [name]).uniq.join(",")) unless solved.include?(name)
  end
  window_hide("deselect")
  window_hide("skip")
  window_show("solved")
end

# The picture's win effect only runs once it is solved.
def jigsaw_leave
  call_functor("jigsaw_stop_effect") if $jigsaw_done
  call_functor(context_get("level_from") == "custom" ? "preload_custom" : "preload_map")
end
