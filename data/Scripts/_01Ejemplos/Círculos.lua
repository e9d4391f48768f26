-- Círculos: pregunta en un formulario HTML (Circulos.html) la capa, la
-- cantidad, el radio, si se marcan los centros y la disposición (en fila,
-- en columna o concéntricos), y dibuja los círculos en el centro del
-- trabajo.

local function Leer(dialogo)
  return {
    capa = dialogo:GetTextField("capa"),
    cantidad = dialogo:GetIntegerField("cantidad"),
    radio = dialogo:GetDoubleField("radio"),
    marcas = dialogo:GetCheckBox("marcas"),
    disposicion = dialogo:GetRadioIndex("disposicion"),
  }
end

-- El centro y el radio del círculo i (de 1 a n).
local function Circulo(valores, i, cx, cy)
  local n, r = valores.cantidad, valores.radio
  local paso = 2.5 * r
  local desde = -(n - 1) * paso / 2
  if valores.disposicion == 2 then
    return cx, cy + desde + (i - 1) * paso, r
  elseif valores.disposicion == 3 then
    return cx, cy, r * i
  end
  return cx + desde + (i - 1) * paso, cy, r
end

function Main(carpeta)
  local trabajo = CadDocument()
  if not trabajo.Exists then
    MessageBox("Abra o cree un trabajo antes de dibujar círculos.")
    return false
  end

  local dialogo = HTML_Dialog(carpeta .. "\\Circulos.html", 440, 400)
  dialogo:AddLabelField("titulo", "Círculos en el centro del trabajo")
  dialogo:AddTextField("capa", "Círculos")
  dialogo:AddIntegerField("cantidad", 5)
  dialogo:AddDoubleField("radio", trabajo.InMM and 10 or 0.4)
  dialogo:AddCheckBox("marcas", false)
  dialogo:AddRadioGroup("disposicion", 1)
  if not dialogo:ShowDialog() then
    return true
  end

  local valores = Leer(dialogo)
  if valores.cantidad < 1 or valores.cantidad > 100 or valores.radio <= 0 then
    MessageBox("La cantidad debe estar entre 1 y 100 y el radio ser mayor que 0.")
    return false
  end
  if valores.capa == "" then
    valores.capa = "Círculos"
  end

  local capa = trabajo.LayerManager:GetLayerWithName(valores.capa)
  local tolerancia = trabajo.InMM and 0.001 or 0.00004
  local cx = trabajo.MinX + trabajo.Width / 2
  local cy = trabajo.MinY + trabajo.Height / 2
  for i = 1, valores.cantidad do
    local x, y, r = Circulo(valores, i, cx, cy)
    capa:AddObject(CreateCadContour(CreateCircle(x, y, r, tolerancia, 0)))
    if valores.marcas then
      capa:AddObject(CadMarker(tostring(i), Point2D(x, y), 5))
    end
  end
  trabajo:Refresh2DView()
  return true
end
