# The power-up shop: every kind with its level, the next level's price, Buy
# and Sell. The player's set is stored in the profile after each change.

def shop_load
  screen_loaded("shop")
  PowerupSet.reload!
  shop_refresh
end

def shop_refresh
  tokens = seluser_get_option("tokens")
  tokens = "0" if tokens.empty?
  context_set("tokens", tokens)
  log("tokens #{tokens}")
  buyable = PowerupSet.can_buy
  PowerupDefinition.names.each do |kind|
    definition = PowerupDefinition.get(kind)
    next if definition.nil?
    owned = PowerupSet.include?(kind)
    level = owned ? PowerupSet.max_level(kind) + 1 : 0
    count = definition.level_count
    context_set("pu_#{kind}_lvl", "#{localize('shop.level')} #{level}/#{count}")
    context_set("pu_#{kind}_price", level < count ? definition.level_price(level).to_s : localize("shop.max"))
    log("pu_#{kind}_lvl #{level}")
    if buyable.include?(kind) then window_enable("row_#{kind}/buy") else window_disable("row_#{kind}/buy") end
    # A Buy that cannot be bought says which of the two reasons holds.
    context_set("pu_#{kind}_why", localize(level < count ? "shop.cannot_buy.tokens" : "shop.cannot_buy.full"))
    if owned then window_enable("row_#{kind}/sell") else window_disable("row_#{kind}/sell") end
  end
  log("powerups #{PowerupSet.empty? ? '-' : PowerupSet.dump}")
end

def shop_store
  seluser_set_option("powerups", PowerupSet.dump)
end

def shop_buy(kind)
  if PowerupSet.buy(kind)
    shop_store
    sound_play_v("buy.ogg", 0.6)
    log("bought #{kind} level #{PowerupSet.level(kind)}")
  else
    sound_play("pu_no.ogg")
  end
  shop_refresh
end

def shop_sell(kind)
  if PowerupSet.sell(kind)
    shop_store
    sound_play("coin5.ogg")
    log("sold #{kind}")
  end
  shop_refresh
end
