# The story path (map2) and the replay of won levels (map). The playing
# field plays the player's "max_level" in a story game and "last_level" in
# a custom one; "level_id" (counted from 1) is for the game screen's texts,
# "level_from" names the screen the level was started from ("map" or
# "custom", as their preload commands), where the picture after it leads.

def map_level_count
  30
end

def map_max_level
  [seluser_get_option("max_level").to_i, map_level_count - 1].min
end

# "max_level" stays on the last level once it is won: the player's
# "finished" says the story is won (a profile from before it reads as not).
def map_finished?
  seluser_get_option("finished").to_i > 0
end

# Won levels, counted from 1.
def map_won_count
  map_finished? ? map_level_count : seluser_get_option("max_level").to_i
end

def map_story_load
  screen_loaded("map2")
  music_play("data/music/menu.ogg")
  max = map_max_level
  won = map_finished? ? map_level_count : max
  map_level_count.times do |i|
    context_set("lvl_#{i}", i < won ? "done" : (i == max ? "open" : "locked"))
  end
  map_select(max)
end

def map_show(index)
  context_set("level_problem", "")
  preview = RootWindow.get_child("preview")
  preview.set("level_id", index.to_s) unless preview.nil?
  context_set("sel_level_name", localize("level.#{index + 1}.name"))
end

def map_select(index)
  $map_level = index
  map_show(index)
  log("map level #{index + 1}")
end

def map_pick(index)
  if index > map_max_level
    sound_play("noresult.ogg")
    return
  end
  sound_play("click.ogg")
  map_select(index)
end

def map_play
  max = map_max_level
  index = $map_level.nil? ? max : $map_level
  if index >= max && !map_finished?
    context_set("custom_play", "0")
  else
    context_set("custom_play", "1")
    seluser_set_option("last_level", index.to_s)
  end
  context_set("level_id", (index + 1).to_s)
  context_set("level_from", "map")
  map_start
end

# A level that does not read is refused: the map stays, the game's message
# under its button.
def map_start
  call_functor("preload_game")
  sound_play("noresult.ogg") unless context_get("level_problem").to_s.empty?
end

# Won levels are 1 .. max_level; the spin box counts from 1.
def map_replay_load
  screen_loaded("map")
  %w[spin_field spin_down spin_up spin_value].each { |name| window_disable(name) }
  music_play("data/music/menu.ogg")
  won = map_won_count
  if won < 1
    context_set("replay_level", "0")
    context_set("sel_level_name", localize("replay.none"))
    window_disable("replay")
    return
  end
  shown = context_get("replay_level").to_i
  shown = won if shown < 1 || shown > won
  map_replay_show(shown)
end

def map_replay_change(value)
  won = map_won_count
  return if won < 1
  map_replay_show(value.to_i.clamp(1, [won, map_level_count].min))
end

def map_replay_show(number)
  context_set("replay_level", number.to_s)
  map_show(number - 1)
end

def map_replay_play
  number = context_get("replay_level").to_i
  return if number < 1
  seluser_set_option("last_level", (number - 1).to_s)
  context_set("custom_play", "1")
  context_set("level_id", number.to_s)
  context_set("level_from", "custom")
  map_start
end
